#include "services/account.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include "keygen/config.hpp"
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
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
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

TEST_F(AccountTest, AFailedWriteOfTheActiveIdKeepsTheNewRecordOutOfTheMap) {
    // The settings file can no longer be replaced: its name is taken by a folder with content.
    std::filesystem::create_directories(settings() / "child");
    auto id = accounts->add_account(request("Lost"));
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().display(), "Is a directory");
    EXPECT_EQ(m_store->get("accounts"), std::nullopt);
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
