#include "services/factory.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "keygen/config.hpp"
#include "logging/backend.hpp"
#include "plugins/log.hpp"
#include "services/account.hpp"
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
        app = core::AppHandle{};
        EXPECT_TRUE(plugins::build_log_plugin().setup(app));
        testing::internal::CaptureStdout();
        auto registered = services::register_services(app);
        testing::internal::GetCapturedStdout();
        return registered;
    }

    test_support::TempDataHome home;
    core::AppHandle app;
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
            "[WARN][quorlan_lib::services::store] No settings key from the desktop's secret "
            "service "
            "(Could not connect: "
            "No such file or directory); the settings key is derived from the machine identifier",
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
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[6],
              "[INFO][quorlan_lib::services::keygen] Keygen configured for account: Main");
    EXPECT_EQ(records[7],
              "[INFO][quorlan_lib::services::account] Keygen config initialized for account: Main");
    for (const auto& record : records)
        EXPECT_EQ(record.find("tok-start"), std::string::npos) << record;
}

TEST_F(FactoryTest, AnUnusableSettingsFileNoLongerStopsTheRegistration) {
    write_file(home.app_dir() / "settings.dat", "not a settings file");
    ASSERT_TRUE(start());
    EXPECT_TRUE(app.registry->try_state<services::AccountService>());
    EXPECT_TRUE(app.registry->try_state<services::UpdaterService>());
    const auto& notice = app.state<services::StoreService>()->notice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(read_file(notice->file), "not a settings file");
    EXPECT_FALSE(std::filesystem::exists(home.app_dir() / "settings.dat"));
    const auto records = native_records(home);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[2], "[ERROR][quorlan_lib::services::store] " + notice->message +
                              " File: " + notice->file.string());
}

}  // namespace
