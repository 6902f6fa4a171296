#include "services/account.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "keygen/config.hpp"
#include "support/read_only_folder.hpp"
#include "support/temp_data_home.hpp"

namespace {

using services::AccountConfig;
using services::AccountService;
using services::AddAccountRequest;
using json = nlohmann::json;
using test_support::read_file;

constexpr const char* kMachine = "account-test-machine";

AddAccountRequest request(const std::string& name, std::string token = "tok-1") {
    return AddAccountRequest{
        .name = name, .account_id = "acc-" + name, .token = keygen::Token(token), .domain = ""};
}

class AccountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(keygen::install_config(keygen::default_config()));
        reopen();
    }

    /// A new registry over the settings file as it is on disk (a restart).
    void reopen() {
        auto store = services::StoreService::open(settings(), kMachine);
        ASSERT_TRUE(store) << store.error().full();
        m_store = *store;
        accounts =
            std::make_shared<AccountService>(m_store, std::make_shared<services::KeygenService>());
    }

    std::filesystem::path settings() const { return home.app_dir() / "settings.dat"; }

    /// What the settings file holds under a key.
    std::optional<json> stored(const std::string& key) {
        auto store = services::StoreService::open(settings(), kMachine);
        if (!store) return std::nullopt;
        return (*store)->get(key);
    }

    std::string add(std::string name, std::string token = "tok-1") {
        auto id = accounts->add_account(request(std::move(name), std::move(token)));
        EXPECT_TRUE(id) << (id ? "" : id.error().display());
        return id.value_or("");
    }

    std::vector<std::string> active_ids() {
        std::vector<std::string> ids;
        for (const auto& account : accounts->get_accounts()) {
            if (account.is_active) ids.push_back(account.id);
        }
        return ids;
    }

    static keygen::ClientConfig client() { return keygen::config_snapshot().value(); }

    test_support::TempDataHome home;
    std::shared_ptr<services::StoreService> m_store;
    std::shared_ptr<AccountService> accounts;
};

TEST_F(AccountTest, TheFirstAccountBecomesActiveAndConfiguresTheClientLaterOnesDoNot) {
    const std::string first = add("First", "tok-first");
    EXPECT_THAT(first, testing::MatchesRegex(
                           "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_EQ(stored("active_account_id"), json(first));
    EXPECT_EQ(client().account, "acc-First");
    ASSERT_TRUE(client().token);
    EXPECT_EQ(client().token->reveal(), "tok-first");

    const std::string second = add("Second", "tok-second");
    EXPECT_NE(second, first);
    EXPECT_EQ(active_ids(), std::vector<std::string>{first});
    EXPECT_EQ(client().account, "acc-First");

    const json expected_second{
        {"account_id", "acc-Second"}, {"domain", ""},         {"id", second},
        {"is_active", false},         {"name", "Second"},     {"permissions", json::array()},
        {"token", "tok-second"},      {"token_kind", nullptr}};
    EXPECT_EQ(stored("accounts").value_or(json())[second], expected_second);
}

TEST_F(AccountTest, AccountsSurviveARestartAndTheClientIsConfiguredForTheActiveOne) {
    const std::string id = add("Kept", "tok-kept");
    ASSERT_TRUE(keygen::install_config(keygen::default_config()));
    reopen();
    testing::internal::CaptureStdout();
    accounts->init_keygen_for_active_account();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(client().account, "acc-Kept");
    EXPECT_EQ(out.find("tok-kept"), std::string::npos) << out;
    ASSERT_TRUE(accounts->get_active_account());
    EXPECT_EQ(accounts->get_active_account()->id, id);
    EXPECT_EQ(accounts->get_active_account()->token.reveal(), "tok-kept");
}

TEST_F(AccountTest, ListsAreSortedByNameBytewise) {
    add("Beta");
    add("alpha");
    add("Alpha");
    std::vector<std::string> names;
    for (const auto& account : accounts->get_accounts()) names.push_back(account.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "alpha"}));
}

TEST_F(AccountTest, UnknownIdsChangeNothing) {
    add("Only");
    const std::string before = read_file(settings());
    EXPECT_EQ(accounts->remove_account("no-such-id"), false);
    EXPECT_EQ(accounts->switch_account("no-such-id"), false);
    EXPECT_TRUE(read_file(settings()) == before);
}

TEST_F(AccountTest, RemovingTheOnlyAccountEmptiesTheRegistryAndResetsTheClient) {
    const std::string id = add("Only");
    EXPECT_EQ(accounts->remove_account(id), true);
    EXPECT_EQ(stored("accounts"), json::object());
    EXPECT_EQ(stored("active_account_id"), std::nullopt);
    EXPECT_EQ(client().api_url, keygen::default_config().api_url);
    EXPECT_FALSE(client().token);
    EXPECT_EQ(accounts->get_active_account(), std::nullopt);
}

TEST_F(AccountTest, RemovingTheActiveAccountMakesExactlyOneOtherActive) {
    const std::string a = add("A", "tok-a");
    const std::string b = add("B", "tok-b");
    const std::string c = add("C", "tok-c");
    EXPECT_EQ(accounts->remove_account(a), true);
    auto active = active_ids();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_TRUE(active[0] == b || active[0] == c);
    EXPECT_EQ(stored("active_account_id"), json(active[0]));
    const std::string expected_token = active[0] == b ? "tok-b" : "tok-c";
    EXPECT_EQ(client().token->reveal(), expected_token);
}

TEST_F(AccountTest, RemovingAnInactiveAccountLeavesFlagsAndClient) {
    const std::string a = add("A", "tok-a");
    const std::string b = add("B", "tok-b");
    EXPECT_EQ(accounts->remove_account(b), true);
    EXPECT_EQ(active_ids(), std::vector<std::string>{a});
    EXPECT_EQ(client().token->reveal(), "tok-a");
}

TEST_F(AccountTest, SwitchingMovesTheFlagAndTheClientAndRewritesWhenAlreadyActive) {
    const std::string a = add("A", "tok-a");
    const std::string b = add("B", "tok-b");
    EXPECT_EQ(accounts->switch_account(b), true);
    EXPECT_EQ(active_ids(), std::vector<std::string>{b});
    EXPECT_EQ(stored("active_account_id"), json(b));
    EXPECT_EQ(client().token->reveal(), "tok-b");

    ASSERT_TRUE(keygen::install_config(keygen::default_config()));
    const std::string before = read_file(settings());
    EXPECT_EQ(accounts->switch_account(b), true);
    EXPECT_NE(read_file(settings()), before);
    EXPECT_EQ(client().token->reveal(), "tok-b");
    (void)a;
}

TEST_F(AccountTest, ClearAllLeavesAnEmptyMapAndNoActiveAccount) {
    add("A");
    add("B");
    ASSERT_TRUE(accounts->clear_all_accounts());
    EXPECT_EQ(stored("accounts"), json::object());
    EXPECT_EQ(stored("active_account_id"), std::nullopt);
    EXPECT_TRUE(accounts->get_accounts().empty());
    EXPECT_EQ(accounts->get_active_account(), std::nullopt);
    EXPECT_FALSE(client().token);
}

TEST_F(AccountTest, ARecordWithoutTokenKindReads) {
    json record{{"id", "r1"},       {"name", "N"},  {"account_id", "acc"},
                {"token", "t"},     {"domain", ""}, {"permissions", json::array()},
                {"is_active", true}};
    ASSERT_TRUE(m_store->set("accounts", json{{"r1", record}}));
    ASSERT_TRUE(m_store->set("active_account_id", "r1"));
    ASSERT_TRUE(accounts->get_active_account());
    EXPECT_EQ(accounts->get_active_account()->token_kind, std::nullopt);
}

TEST_F(AccountTest, OneUnreadableRecordReadsAsEmptyAndRefusesEveryWrite) {
    json good{{"id", "g"},        {"name", "Good"}, {"account_id", "acc"},
              {"token", "t"},     {"domain", ""},   {"permissions", json::array()},
              {"is_active", true}};
    json broken = good;
    broken.erase("permissions");
    ASSERT_TRUE(m_store->set("accounts", json{{"g", good}, {"b", broken}}));
    ASSERT_TRUE(m_store->set("active_account_id", "g"));
    reopen();
    const std::string before = read_file(settings());

    EXPECT_TRUE(accounts->get_accounts().empty());
    EXPECT_EQ(accounts->get_active_account(), std::nullopt);
    EXPECT_FALSE(accounts->add_account(request("New")));
    EXPECT_FALSE(accounts->remove_account("g"));
    EXPECT_FALSE(accounts->switch_account("g"));
    EXPECT_FALSE(accounts->clear_all_accounts());
    EXPECT_TRUE(read_file(settings()) == before) << "the unreadable records are kept as they are";
}

TEST_F(AccountTest, AFailedSaveOfAChangeLeavesRegistryAndClientAsTheyWere) {
    {
        std::filesystem::create_directories(home.app_dir());
        test_support::ReadOnlyFolder read_only(home.app_dir());
        auto id = accounts->add_account(request("Lost", "tok-lost"));
        ASSERT_FALSE(id);
        EXPECT_EQ(id.error().display(),
                  "Cannot save the settings: " + settings().string() + ".lock: Permission denied");
    }
    EXPECT_EQ(m_store->get("accounts"), std::nullopt);
    EXPECT_EQ(m_store->get("active_account_id"), std::nullopt);
    EXPECT_FALSE(client().token);

    const std::string a = add("A", "tok-a");
    const std::string b = add("B", "tok-b");
    const std::string before = read_file(settings());
    test_support::ReadOnlyFolder read_only(home.app_dir());
    ASSERT_FALSE(accounts->switch_account(b));
    ASSERT_FALSE(accounts->remove_account(a));
    EXPECT_TRUE(read_file(settings()) == before);
    EXPECT_EQ(active_ids(), std::vector<std::string>{a});
    EXPECT_EQ(m_store->get_string("active_account_id"), a);
    EXPECT_EQ(accounts->get_accounts().size(), 2u);
    EXPECT_EQ(client().token->reveal(), "tok-a");
}

/// A stored record as the registry writes it.
json stored_record(const std::string& id, bool active) {
    return {{"account_id", "acc-" + id}, {"domain", ""},         {"id", id},
            {"is_active", active},       {"name", "N-" + id},    {"permissions", json::array()},
            {"token", "tok-" + id},      {"token_kind", nullptr}};
}

TEST_F(AccountTest, AnActiveIdThatNamesNoStoredAccountIsRepairedAtOpen) {
    struct Case {
        const char* name;
        json accounts;
        std::optional<std::string> active;
        std::optional<std::string> repaired;
    };
    const std::vector<Case> cases{
        {"names an account never stored",
         {{"b", stored_record("b", false)}, {"a", stored_record("a", false)}},
         "gone",
         "a"},
        {"missing while accounts exist",
         {{"b", stored_record("b", true)}, {"c", stored_record("c", false)}},
         std::nullopt,
         "b"},
        {"missing while flags name another",
         {{"b", stored_record("b", false)}, {"c", stored_record("c", true)}},
         std::nullopt,
         "b"},
        {"names an account of an empty registry", json::object(), "gone", std::nullopt},
        {"flags disagree with the id",
         {{"a", stored_record("a", true)}, {"b", stored_record("b", false)}},
         "b",
         "b"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(settings());
        reopen();
        ASSERT_TRUE(m_store->set("accounts", c.accounts));
        if (c.active) {
            ASSERT_TRUE(m_store->set("active_account_id", *c.active));
        }
        reopen();

        EXPECT_EQ(stored("active_account_id"),
                  c.repaired ? std::optional(json(*c.repaired)) : std::nullopt)
            << c.name;
        EXPECT_EQ(stored("accounts").value_or(json()).size(), c.accounts.size()) << c.name;
        EXPECT_EQ(active_ids(),
                  c.repaired ? std::vector<std::string>{*c.repaired} : std::vector<std::string>{})
            << c.name;
        const json repaired_accounts = stored("accounts").value_or(json());
        for (const auto& [id, record] : repaired_accounts.items())
            EXPECT_EQ(record.at("is_active"), id == c.repaired) << c.name << " " << id;

        // A consistent file is not rewritten.
        const std::string repaired_file = read_file(settings());
        reopen();
        EXPECT_TRUE(read_file(settings()) == repaired_file) << c.name;
    }
}

/// What the child of the kill test is doing or has done, one line each: "begin <op> <name>" before
/// a change, "done" once it returned, so that the parent knows which names a save may hold.
[[noreturn]] void keep_changing_registry(const std::filesystem::path& settings, int report,
                                         int round) {
    // The client's configuration records would only clutter the test's output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(5);
    auto say = [report](const std::string& line) {
        const std::string text = line + "\n";
        if (::write(report, text.data(), text.size()) < 0) ::_exit(3);
    };
    auto store = services::StoreService::open(settings, kMachine);
    if (!store) ::_exit(2);
    AccountService accounts(*store, std::make_shared<services::KeygenService>());
    say("ready");
    std::minstd_rand choose(static_cast<unsigned>(round) + 1);
    for (int step = 0;; ++step) {
        const auto listed = accounts.get_accounts();
        const auto active = accounts.get_active_account();
        const unsigned pick = listed.empty() ? 0 : choose() % 10;
        bool changed = false;
        if (pick < 4) {
            const std::string name = "r" + std::to_string(round) + "s" + std::to_string(step);
            say("begin add " + name);
            changed = accounts.add_account(request(name)).has_value();
        } else if (pick < 7) {
            say("begin remove " + active->name);
            changed = accounts.remove_account(active->id).value_or(false);
        } else if (pick < 9) {
            const auto& other = listed[choose() % listed.size()];
            say("begin switch " + other.name);
            changed = accounts.switch_account(other.id).value_or(false);
        } else {
            say("begin clear -");
            changed = accounts.clear_all_accounts().has_value();
        }
        if (!changed) ::_exit(4);
        say("done");
    }
}

TEST_F(AccountTest, KilledAtRandomWhileSavingTheRegistryStaysWholeAndConsistent) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_us(0, 25000);
    std::set<std::string> names;  // as checked after the previous kill
    int killed_mid_change = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            keep_changing_registry(settings(), pipe_fds[1], round);
        }
        ::close(pipe_fds[1]);
        FILE* reports = ::fdopen(pipe_fds[0], "r");
        char line[256];
        ASSERT_NE(std::fgets(line, sizeof line, reports), nullptr) << "the child did not start";
        ASSERT_STREQ(line, "ready\n");
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        // Which names a save of the change under way may hold, besides those confirmed.
        std::set<std::string> confirmed = names;
        std::optional<std::set<std::string>> pending;
        while (std::fgets(line, sizeof line, reports) != nullptr) {
            std::istringstream words(line);
            std::string word, op, name;
            words >> word >> op >> name;
            if (word == "done") {
                confirmed = *pending;
                pending.reset();
                continue;
            }
            pending = confirmed;
            if (op == "add") pending->insert(name);
            if (op == "remove") pending->erase(name);
            if (op == "clear") pending->clear();
        }
        std::fclose(reports);
        if (pending) ++killed_mid_change;

        // Straight from the file, before any repair at open could hide a fault.
        auto store = services::StoreService::open(settings(), kMachine);
        ASSERT_TRUE(store) << store.error().full();
        std::error_code no_folder_yet;
        for (const auto& entry :
             std::filesystem::directory_iterator(home.app_dir(), no_folder_yet)) {
            const auto name = entry.path().filename();
            ASSERT_TRUE(name == "settings.dat" || name == "settings.dat.lock")
                << "a temporary file outlived the open, round " << round << ": " << name;
        }
        const json stored_accounts = (*store)->get("accounts").value_or(json::object());
        const auto active = (*store)->get_string("active_account_id");
        std::set<std::string> stored_names;
        int flagged = 0;
        for (const auto& [id, record] : stored_accounts.items()) {
            stored_names.insert(record.at("name").get<std::string>());
            const bool is_active = record.at("is_active").get<bool>();
            flagged += is_active;
            EXPECT_EQ(is_active, id == active) << "round " << round << ", record " << id;
        }
        if (stored_accounts.empty()) {
            EXPECT_EQ(active, std::nullopt) << "round " << round;
        } else {
            ASSERT_TRUE(active) << "accounts with no active one, round " << round;
            EXPECT_TRUE(stored_accounts.contains(*active)) << "round " << round;
            EXPECT_EQ(flagged, 1) << "round " << round;
        }
        ASSERT_TRUE(stored_names == confirmed || (pending && stored_names == *pending))
            << "a finished change was lost or a change was torn, round " << round;
        names = stored_names;
    }
    // Most kills must land inside a change, or the test would show nothing.
    EXPECT_GT(killed_mid_change, rounds / 2);
    std::printf("%d of %d kills landed inside a change\n", killed_mid_change, rounds);
}

TEST_F(AccountTest, ConcurrentAddsAreAllKept) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back(
            [this, i] { (void)accounts->add_account(request("N" + std::to_string(i))); });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accounts->get_accounts().size(), 8u);
    EXPECT_EQ(active_ids().size(), 1u);
    reopen();
    EXPECT_EQ(accounts->get_accounts().size(), 8u);
}

TEST_F(AccountTest, AStoredDomainWithCredentialsKeepsItsAccountButIsNeverShownInTheClear) {
    // Written before domains were checked: the address holds a user and a password.
    json legacy = stored_record("old", true);
    legacy["domain"] = "http://ops:hunter2@127.0.0.1:9/base";
    ASSERT_TRUE(
        m_store->set("accounts", json{{"old", legacy}, {"new", stored_record("new", false)}}));
    ASSERT_TRUE(m_store->set("active_account_id", "old"));

    testing::internal::CaptureStdout();
    reopen();
    accounts->init_keygen_for_active_account();
    ASSERT_TRUE(accounts->switch_account("new"));
    ASSERT_TRUE(accounts->switch_account("old"));
    ASSERT_TRUE(accounts->remove_account("new"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("api_url: \"http://***@127.0.0.1:9/base\""));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("hunter2")));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("ops")));

    const auto listed = accounts->get_accounts();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(json(listed[0]).at("domain"), "http://***@127.0.0.1:9/base");
    // The account works as before: the file and the client keep the address as stored.
    EXPECT_EQ(stored("accounts")->at("old").at("domain"), legacy["domain"]);
    EXPECT_EQ(client().api_url, legacy["domain"]);
}

TEST(AccountJson, AnAddressIsShownWithoutItsUserAndPassword) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"https://keys.example/v1/", "https://keys.example/v1/"},
        {"https://keys.example/users/a@b?x=1", "https://keys.example/users/a@b?x=1"},
        {"keys example", "keys example"},
        {"http://ops:hunter2@keys.example:8080", "http://***@keys.example:8080/"},
        {"https://ops@keys.example", "https://***@keys.example/"},
        {"https://:hunter2@keys.example", "https://***@keys.example/"},
        // Not an address curl reads, so where its user part ends is not known.
        {"ops:hunter2@keys.example", "(an unreadable address)"},
        {"http://ops:hunter2@keys example", "(an unreadable address)"},
    };
    for (const auto& [address, shown] : cases)
        EXPECT_EQ(services::shown_address(address), shown) << address;
}

TEST(AccountJson, TheChannelFormNeverCarriesTheToken) {
    AccountConfig account{.id = "i",
                          .name = "n",
                          .account_id = "a",
                          .token = keygen::Token("secret"),
                          .domain = "d",
                          .token_kind = std::nullopt,
                          .permissions = {"p"},
                          .is_active = true};
    EXPECT_EQ(
        json(account).dump(),
        R"({"account_id":"a","domain":"d","id":"i","is_active":true,"name":"n","permissions":["p"],"token":"","token_kind":null})");
    EXPECT_EQ(services::stored_json(account)["token"], "secret");
}

}  // namespace
