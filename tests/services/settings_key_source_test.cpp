// Where the settings key comes from, and what the store makes of it, as separate processes meet
// them: the program's own start-up code in the store-probe program, against a secret service in a
// private session bus or none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "services/machine_id.hpp"
#include "services/private_file.hpp"
#include "services/store.hpp"
#include "support/program_run.hpp"
#include "support/secret_service_session.hpp"
#include "support/temp_data_home.hpp"

namespace {

using json = nlohmann::json;
using test_support::ProgramResult;
using test_support::SecretServiceSession;

const std::string kFallbackRecord =
    "[WARN][quorlan_lib::services::store] No settings key from the desktop's secret service (";

/// Where the probes' session bus is: none at all, a bus without a secret service, one whose
/// secret service never answers, or one with an unlocked keyring.
enum class Bus { None, Empty, Hung, Keyring };

class SettingsKeySource : public ::testing::Test {
  protected:
    void use(Bus bus) {
        if (bus == Bus::None) return;  // TempDataHome points the address at no bus
        using Service = SecretServiceSession::Service;
        session = std::make_unique<SecretServiceSession>(bus == Bus::Keyring ? Service::Keyring
                                                         : bus == Bus::Hung  ? Service::Hung
                                                                             : Service::None);
    }

    std::map<std::string, std::string> environment() const {
        if (!session) return {};
        return {{"DBUS_SESSION_BUS_ADDRESS", session->address()}};
    }

    ProgramResult probe(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{test_support::test_program("store-probe")};
        argv.insert(argv.end(), args.begin(), args.end());
        return test_support::run_program(argv, environment());
    }

    /// The probe's list, after checking that it ran.
    json listed() const {
        auto run = probe({"list"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return json::parse(run.out.empty() ? "null" : run.out);
    }

    std::filesystem::path settings() const { return home.app_dir() / "settings.dat"; }

    /// The store of the file as opened with the machine-derived key alone.
    std::shared_ptr<services::StoreService> open_with_machine_key() const {
        auto store = services::StoreService::open(settings(), *services::read_machine_id());
        EXPECT_TRUE(store);
        return store ? *store : nullptr;
    }

    test_support::TempDataHome home;
    std::unique_ptr<SecretServiceSession> session;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(SettingsKeySource, TwoProcessesAddingAtOnceLoseNothing) {
    constexpr int kEach = 40;
    for (const Bus bus : {Bus::None, Bus::Keyring}) {
        SCOPED_TRACE(bus == Bus::None ? "no secret service" : "a fresh keyring");
        std::filesystem::remove_all(home.app_dir());
        session.reset();
        use(bus);
        const std::string program = test_support::test_program("store-probe");
        test_support::StartedProgram first({program, "add", "first", std::to_string(kEach)},
                                           environment());
        test_support::StartedProgram second({program, "add", "second", std::to_string(kEach)},
                                            environment());
        const auto first_run = first.wait();
        const auto second_run = second.wait();
        ASSERT_EQ(first_run.exit_code, 0) << first_run.err;
        ASSERT_EQ(second_run.exit_code, 0) << second_run.err;

        const json list = listed();
        std::set<std::string> names(list.at("names").begin(), list.at("names").end());
        EXPECT_EQ(names.size(), 2u * kEach);
        for (int i = 1; i <= kEach; ++i) {
            EXPECT_TRUE(names.contains("first-" + std::to_string(i))) << i;
            EXPECT_TRUE(names.contains("second-" + std::to_string(i))) << i;
        }
        ASSERT_TRUE(list.at("active").is_string());
        EXPECT_TRUE(names.contains(list.at("active").get<std::string>()));
        EXPECT_EQ(list.at("flagged"), 1);
    }
}

TEST_F(SettingsKeySource, ANewKeyIsMadeKeptInTheSecretServiceAndUsed) {
    use(Bus::Keyring);
    const auto added = probe({"add", "kept", "2"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_THAT(added.err, testing::HasSubstr("Settings key made and kept in the desktop's secret "
                                              "service"));
    const auto key = probe({"key"});
    ASSERT_EQ(key.exit_code, 0) << key.err;
    const std::string key_text = key.out.substr(0, key.out.find('\n'));
    auto kept = services::SettingsKey::from_text(key_text);
    ASSERT_TRUE(kept) << kept.error();

    // The kept key opens the file; the machine-derived one, which any local user can make, not.
    auto with_kept = services::StoreService::open(settings(), {.key = *kept});
    EXPECT_FALSE(with_kept->notice());
    EXPECT_EQ(with_kept->get("accounts").value_or(json::object()).size(), 2u);
    EXPECT_TRUE(open_with_machine_key()->notice());

    const auto again = probe({"list"});
    EXPECT_EQ(json::parse(again.out).at("names"), json({"kept-1", "kept-2"}));
    EXPECT_THAT(again.err,
                testing::HasSubstr("Settings key taken from the desktop's secret service"));
    for (const auto& log : {added.err, again.err}) {
        EXPECT_EQ(log.find(key_text), std::string::npos) << "the key reached a log";
        EXPECT_EQ(count_of(log, kFallbackRecord), 0u) << log;
    }
}

TEST_F(SettingsKeySource, AFileSealedWithTheMachineKeyOpensAndIsSealedAgainWithTheKeptKey) {
    // Written before the secret service kept a key.
    const auto before = probe({"add", "old", "1"});
    ASSERT_EQ(before.exit_code, 0) << before.err;
    EXPECT_FALSE(open_with_machine_key()->notice());

    use(Bus::Keyring);
    const json list = listed();
    EXPECT_EQ(list.at("names"), json({"old-1"}));
    EXPECT_EQ(list.at("notice"), nullptr);
    EXPECT_TRUE(open_with_machine_key()->notice()) << "the machine key still opens the file";
    const auto added = probe({"add", "new", "1"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(listed().at("names"), json({"new-1", "old-1"}));
}

TEST_F(SettingsKeySource, ALockedKeyringLeavesTheFileInPlaceUntilItOpensAgain) {
    use(Bus::Keyring);
    const auto added = probe({"add", "kept", "1"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    const std::string file = test_support::read_file(settings());

    session->restart_keyring(false);
    const json locked = listed();
    EXPECT_EQ(locked.at("names"), json::array());
    EXPECT_THAT(locked.at("notice").get<std::string>(),
                testing::HasSubstr("(the default collection is locked); the file was left in "
                                   "place until it can be opened"));
    const auto refused = probe({"add", "lost", "1"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_THAT(refused.err, testing::HasSubstr("Cannot save the settings: " + settings().string() +
                                                " cannot be read"));
    EXPECT_EQ(test_support::read_file(settings()), file);

    session->restart_keyring(true);
    const json unlocked = listed();
    EXPECT_EQ(unlocked.at("names"), json({"kept-1"}));
    EXPECT_EQ(unlocked.at("notice"), nullptr);
}

TEST_F(SettingsKeySource, AHeldLockIsWaitedForBrieflyThenNamedAndChangesWaitUntilItIsFree) {
    use(Bus::Keyring);
    const auto added = probe({"add", "kept", "1"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    const std::string file = test_support::read_file(settings());
    std::string holder_name;
    std::getline(std::ifstream("/proc/self/comm"), holder_name);
    const std::string holder = settings().string() + ".lock is held by process " +
                               std::to_string(::getpid()) + " (" + holder_name + ")";
    {
        auto lock = services::FileLock::take(settings());
        ASSERT_TRUE(lock) << lock.error().text;
        const json held = listed();
        EXPECT_EQ(held.at("names"), json::array());
        EXPECT_EQ(held.at("notice"), "Another program holds the settings (" + holder +
                                         "). They were left unread, and Quorlan started with no "
                                         "accounts; a change is refused until they are free.");
        const auto refused = probe({"add", "refused", "1"});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_THAT(refused.err, testing::HasSubstr("Cannot save the settings: another program "
                                                    "holds them (" +
                                                    holder + ")"));
        EXPECT_EQ(test_support::read_file(settings()), file);
    }
    const auto after = probe({"add", "after", "1"});
    ASSERT_EQ(after.exit_code, 0) << after.err;
    const json freed = listed();
    EXPECT_EQ(freed.at("names"), json({"after-1", "kept-1"}));
    EXPECT_EQ(freed.at("notice"), nullptr);

    // The holder may be a start that is making the key: none is made beside it.
    session.reset();
    use(Bus::Keyring);
    auto lock = services::FileLock::take(settings());
    ASSERT_TRUE(lock) << lock.error().text;
    const auto first = probe({"list"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_THAT(first.err, testing::HasSubstr("a settings key is only looked up, none is made"));
    EXPECT_THAT(first.err, testing::HasSubstr("(no settings key is kept yet)"));
    EXPECT_THAT(first.err, testing::Not(testing::HasSubstr("Settings key made")));
}

TEST_F(SettingsKeySource, WithoutASecretServiceTheMachineKeyServesAndTheFactIsLoggedOnce) {
    struct Case {
        const char* name;
        Bus bus;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"no bus", Bus::None, "(Could not connect: No such file or directory)"},
        {"a bus without a secret service", Bus::Empty,
         "The name org.freedesktop.secrets was not provided by any .service files)"},
        {"a secret service that never answers", Bus::Hung, "(no answer within 5000 ms)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.app_dir());
        session.reset();
        use(c.bus);
        const auto added = probe({"add", "plain", "3"});
        ASSERT_EQ(added.exit_code, 0) << added.err;
        EXPECT_EQ(count_of(added.err, kFallbackRecord), 1u) << added.err;
        EXPECT_THAT(added.err, testing::HasSubstr(c.reason));
        EXPECT_THAT(added.err, testing::HasSubstr(
                                   "); the settings key is derived from the machine identifier"));
        auto store = open_with_machine_key();
        EXPECT_FALSE(store->notice());
        EXPECT_EQ(store->get("accounts").value_or(json::object()).size(), 3u);
    }
}

}  // namespace
