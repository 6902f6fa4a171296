#include "services/factory.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "keygen/config.hpp"
#include "logging/backend.hpp"
#include "plugins/log.hpp"
#include "services/account.hpp"
#include "services/settings_cipher.hpp"
#include "services/updater.hpp"
#include "support/temp_data_home.hpp"

namespace {

using test_support::read_file;
using test_support::write_file;

/// The native log's records as "[LEVEL][target] message", time stamps dropped.
std::vector<std::string> native_records(const test_support::TempDataHome& home) {
    std::vector<std::string> records;
    std::istringstream in(read_file(home.app_dir() / "logs" / "quorlan.log"));
    for (std::string line; std::getline(in, line);) records.push_back(line.substr(22));
    return records;
}

class FactoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(keygen::install_config(keygen::default_config())); }
    void TearDown() override { logging::uninstall(); }

    /// A fresh start: new application, log plug-in set up, then the registration.
    tl::expected<void, services::ServiceError> start() {
        logging::uninstall();
        std::filesystem::remove(home.app_dir() / "logs" / "quorlan.log");
        app = shell::AppHandle{};
        EXPECT_TRUE(plugins::build_log_plugin().setup(app));
        testing::internal::CaptureStdout();
        auto registered = services::register_services(app);
        testing::internal::GetCapturedStdout();
        return registered;
    }

    test_support::TempDataHome home;
    shell::AppHandle app;
};

TEST_F(FactoryTest, RegistersTheFourServicesAndLogsEachStepInOrder) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(app.registry->try_state<services::StoreService>());
    EXPECT_TRUE(app.registry->try_state<services::KeygenService>());
    EXPECT_TRUE(app.registry->try_state<services::UpdaterService>());
    EXPECT_EQ(
        native_records(home),
        (std::vector<std::string>{
            "[INFO][quorlan_lib::services::factory] Starting service registration...",
            "[INFO][quorlan_lib::services::factory] StoreService registered successfully",
            "[INFO][quorlan_lib::services::factory] KeygenService registered successfully",
            "[INFO][quorlan_lib::services::factory] AccountService registered successfully",
            "[INFO][quorlan_lib::services::factory] UpdaterService registered successfully",
            "[INFO][quorlan_lib::services::account] No active account found, keygen config not "
            "initialized",
            "[INFO][quorlan_lib::services::factory] Keygen configuration initialized successfully",
            "[INFO][quorlan_lib::services::factory] Updater service initialized",
            "[INFO][quorlan_lib::services::factory] All services registered successfully",
        }));

    services::AddAccountRequest request{
        .name = "Main", .account_id = "acct-1", .token = keygen::Token("tok-start"), .domain = ""};
    ASSERT_TRUE(app.state<services::AccountService>()->add_account(request));
    ASSERT_TRUE(keygen::install_config(keygen::default_config()));

    ASSERT_TRUE(start());
    EXPECT_EQ(keygen::config_snapshot()->account, "acct-1");
    auto records = native_records(home);
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[5],
              "[INFO][quorlan_lib::services::keygen] Keygen configured for account: Main");
    EXPECT_EQ(records[6],
              "[INFO][quorlan_lib::services::account] Keygen config initialized for account: Main");
    for (const auto& record : records)
        EXPECT_EQ(record.find("tok-start"), std::string::npos) << record;
}

TEST_F(FactoryTest, ASettingsFileFromAnotherMachineStopsTheRegistrationAndStaysAsItIs) {
    services::SettingsCipher other("another-machine");
    const std::string nonce(12, '\x01');
    const std::string file =
        nlohmann::json{{"nonce", services::base64_encode(nonce)},
                       {"ciphertext", services::base64_encode(*other.seal(nonce, "{}"))}}
            .dump();
    write_file(home.app_dir() / "settings.dat", file);

    auto registered = start();
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().display(), "Service registration failed for StoreService");
    EXPECT_EQ(registered.error().full(),
              "Service registration failed for StoreService: Failed to decrypt data: "
              "authentication failed");
    EXPECT_EQ(
        native_records(home),
        (std::vector<std::string>{
            "[INFO][quorlan_lib::services::factory] Starting service registration...",
            "[ERROR][quorlan_lib::services::factory] Failed to register StoreService: Failed to "
            "decrypt data: authentication failed",
        }));
    EXPECT_FALSE(app.registry->try_state<services::StoreService>());
    EXPECT_FALSE(app.registry->try_state<services::KeygenService>());
    EXPECT_EQ(read_file(home.app_dir() / "settings.dat"), file);
}

}  // namespace
