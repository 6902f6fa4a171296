#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api/handlers/modules.hpp"
#include "keygen/config.hpp"
#include "logging/backend.hpp"
#include "plugins/log.hpp"
#include "services/account.hpp"
#include "services/factory.hpp"
#include "support/read_only_folder.hpp"
#include "support/temp_data_home.hpp"

namespace {

using api::json;
using api::RpcProcedureKind;

constexpr RpcProcedureKind Q = RpcProcedureKind::Query;
constexpr RpcProcedureKind M = RpcProcedureKind::Mutation;
constexpr const char* kDomain = "https://keys.example";
constexpr const char* kAdded = R"({"message":"Account added successfully","success":true})";

/// A finished answer, "ERR <code> <message>" for an error, so tables compare one text.
std::string answer_text(const api::ResolverOutcome& outcome) {
    if (const auto* value = std::get_if<json>(&outcome)) return value->dump();
    if (const auto* error = std::get_if<api::RpcError>(&outcome)) {
        return "ERR " + std::to_string(static_cast<int>(error->code)) + " " + error->message;
    }
    return "PENDING";  // the settings procedures must never hand over a pending handler
}

class SettingsProceduresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(keygen::install_config(keygen::default_config()));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(services::register_services(app));
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    std::string call(RpcProcedureKind kind, const std::string& name, const json& input = nullptr) {
        const auto* procedure = router.find(kind, name);
        if (procedure == nullptr) return "MISSING " + name;
        return answer_text(procedure->resolver(app, input));
    }

    std::string add(const std::string& name) {
        EXPECT_EQ(call(M, "add_account",
                       json{{"name", name},
                            {"account_id", "acc-" + name},
                            {"token", "tok-" + name},
                            {"domain", kDomain}}),
                  R"({"message":"Account added successfully","success":true})");
        for (const auto& account : app.state<services::AccountService>()->get_accounts()) {
            if (account.name == name) return account.id;
        }
        return "";
    }

    test_support::TempDataHome home;
    core::AppHandle app;
    api::RpcRouter router = api::handlers::settings_router();
};

TEST_F(SettingsProceduresTest, AnEmptyRegistry) {
    const std::vector<std::tuple<RpcProcedureKind, std::string, json, std::string>> cases{
        {Q, "get_accounts", nullptr, "[]"},
        {Q, "get_active_account", nullptr, "null"},
        {Q, "test_current_configuration", nullptr, "true"},
        {Q, "get_store_notice", nullptr, "null"},
        {M, "clear_all_accounts", nullptr,
         R"({"message":"All accounts cleared successfully","success":true})"},
        {Q, "get_accounts", json::object(), "ERR 400 error deserializing procedure arguments"},
        {Q, "test_current_configuration", json::array(),
         "ERR 400 error deserializing procedure arguments"},
        {M, "clear_all_accounts", 0, "ERR 400 error deserializing procedure arguments"},
    };
    for (const auto& [kind, name, input, expected] : cases) {
        EXPECT_EQ(call(kind, name, input), expected) << name << " " << input.dump();
    }
}

TEST_F(SettingsProceduresTest, TheConfigurationTestWritesOneInfoRecord) {
    ASSERT_TRUE(plugins::build_log_plugin().setup(app));
    EXPECT_EQ(call(Q, "test_current_configuration"), "true");
    logging::uninstall();
    const std::string log = test_support::read_file(home.app_dir() / "logs" / "quorlan.log");
    ASSERT_GT(log.size(), 22u);
    EXPECT_EQ(log.substr(22),
              "[INFO][quorlan_lib::api::handlers::settings] Testing keygen configuration...\n");
}

TEST_F(SettingsProceduresTest, AccountsComeBackWithoutTheirTokens) {
    const std::string beta = add("Beta");
    const std::string alpha = add("Alpha");
    const std::string expected =
        R"([{"account_id":"acc-Alpha","domain":"https://keys.example","id":")" + alpha +
        R"(","is_active":false,"name":"Alpha","permissions":[],"token":"","token_kind":null},)" +
        R"({"account_id":"acc-Beta","domain":"https://keys.example","id":")" + beta +
        R"(","is_active":true,"name":"Beta","permissions":[],"token":"","token_kind":null}])";
    EXPECT_EQ(call(Q, "get_accounts"), expected);
    EXPECT_EQ(
        call(Q, "get_active_account"),
        R"({"account_id":"acc-Beta","domain":"https://keys.example","id":")" + beta +
            R"(","is_active":true,"name":"Beta","permissions":[],"token":"","token_kind":null})");
    // The token is kept where requests need it.
    EXPECT_EQ(keygen::config_snapshot()->token->reveal(), "tok-Beta");
}

TEST_F(SettingsProceduresTest, AddAccountInputs) {
    const std::vector<std::pair<json, std::string>> cases{
        {nullptr, "ERR 400 error deserializing procedure arguments"},
        {json{{"name", "n"}, {"account_id", "a"}, {"token", "t"}},
         "ERR 400 error deserializing procedure arguments"},
        {json{{"name", "n"}, {"account_id", "a"}, {"token", 5}, {"domain", ""}},
         "ERR 400 error deserializing procedure arguments"},
        {json::array({"n", "a", "t"}), "ERR 400 error deserializing procedure arguments"},
        {json::array({"n", "a", "t", kDomain}), kAdded},
        {json{{"name", ""}, {"account_id", ""}, {"token", ""}, {"domain", kDomain}, {"extra", 1}},
         kAdded},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(call(M, "add_account", input), expected) << input.dump();
    EXPECT_EQ(app.state<services::AccountService>()->get_accounts().size(), 2u);
}

TEST_F(SettingsProceduresTest, RemoveAndSwitchSelectors) {
    const std::string a = add("A");
    const std::string b = add("B");
    for (const std::string name : {"remove_account", "switch_account"}) {
        const std::vector<std::pair<json, std::string>> cases{
            {nullptr, "ERR 400 error deserializing procedure arguments"},
            {json::object(), "ERR 400 account_id is required"},
            {json{{"account_id", 5}}, "ERR 400 error deserializing procedure arguments"},
            {json{{"account_id", b}, {"extra", 1}},
             "ERR 400 error deserializing procedure arguments"},
            {json{{"account_id", "nope"}}, "ERR 404 Account with id 'nope' not found"},
            {json{{"account_id", ""}}, "ERR 404 Account with id '' not found"},
        };
        for (const auto& [input, expected] : cases)
            EXPECT_EQ(call(M, name, input), expected) << name << input.dump();
    }
    EXPECT_EQ(call(M, "switch_account", json{{"account_id", b}, {"note", "x"}}),
              R"({"message":"Account switched successfully","success":true})");
    EXPECT_EQ(app.state<services::AccountService>()->get_active_account()->id, b);
    EXPECT_EQ(call(M, "remove_account", json{{"account_id", b}}),
              R"({"message":"Account removed successfully","success":true})");
    EXPECT_EQ(app.state<services::AccountService>()->get_active_account()->id, a);
}

TEST_F(SettingsProceduresTest, RegistryFailuresAnswer500WithTheirText) {
    add("A");
    // Every later change fails: the settings file's name is taken by a folder with content.
    const auto settings = home.app_dir() / "settings.dat";
    std::filesystem::remove(settings);
    std::filesystem::create_directories(settings / "child");
    const std::string unreadable = "ERR 500 Cannot save the settings: " + settings.string() +
                                   " cannot be read (Is a directory)";
    EXPECT_EQ(call(M, "add_account", json::array({"n", "a", "t", kDomain})), unreadable);
    EXPECT_EQ(call(M, "clear_all_accounts"), unreadable);
}

TEST_F(SettingsProceduresTest, OverlongFieldsAreRefusedAndNothingIsStored) {
    const json fits{{"name", std::string(200, 'n')},
                    {"account_id", std::string(255, 'a')},
                    {"token", std::string(4096, 't')},
                    {"domain", "https://keys.example/" + std::string(2048 - 21, 'd')}};
    auto with = [&](const char* field, std::string value) {
        json input = fits;
        input[field] = std::move(value);
        return input;
    };
    std::string two_hundred_accented;
    for (int i = 0; i < 200; ++i) two_hundred_accented += "\xc3\xa9";  // 400 bytes
    const std::vector<std::pair<json, std::string>> cases{
        {with("name", std::string(201, 'n')),
         "ERR 400 Cannot add the account: name is too long (at most 200 characters)"},
        {with("name", std::string(50 << 20, 'n')),
         "ERR 400 Cannot add the account: name is too long (at most 200 characters)"},
        {with("account_id", std::string(256, 'a')),
         "ERR 400 Cannot add the account: account_id is too long (at most 255 bytes)"},
        {with("token", std::string(4097, 't')),
         "ERR 400 Cannot add the account: token is too long (at most 4096 bytes)"},
        {with("domain", std::string(2049, 'd')),
         "ERR 400 Cannot add the account: domain is too long (at most 2048 bytes)"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(call(M, "add_account", input), expected);
        EXPECT_FALSE(std::filesystem::exists(home.app_dir() / "settings.dat"))
            << "something was stored for " << expected;
    }
    EXPECT_EQ(call(M, "add_account", fits),
              R"({"message":"Account added successfully","success":true})");
    EXPECT_EQ(call(M, "add_account", with("name", two_hundred_accented)),
              R"({"message":"Account added successfully","success":true})")
        << "a name is counted in characters";
    EXPECT_EQ(app.state<services::AccountService>()->get_accounts().size(), 2u);
}

TEST_F(SettingsProceduresTest, AddedFieldsAreStoredWithoutSurroundingSpace) {
    // Pasted values: spaces, tabs, line ends, a no-break space, an ideographic space and
    // byte-order marks among them.
    EXPECT_EQ(call(M, "add_account",
                   json{{"name", "\xef\xbb\xbf  Main \t"},
                        {"account_id", "\xc2\xa0 demo \n"},
                        {"token", "\xef\xbb\xbf\ttok-main\r\n"},
                        {"domain", " \xef\xbb\xbfhttp://127.0.0.1:8787  \xe3\x80\x80"}}),
              kAdded);
    const auto accounts = app.state<services::AccountService>()->get_accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].name, "Main");
    EXPECT_EQ(accounts[0].account_id, "demo");
    EXPECT_EQ(accounts[0].token.reveal(), "tok-main");
    EXPECT_EQ(accounts[0].domain, "http://127.0.0.1:8787");
    EXPECT_EQ(keygen::config_snapshot()->api_url, "http://127.0.0.1:8787");

    // Empty is the public service; an address keeps its path and query.
    const std::vector<std::pair<std::string, std::string>> kept{
        {"https://keys.example/v1/", "https://keys.example/v1/"},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"https://keys.example?x=1", "https://keys.example?x=1"},
        {"https://keys.example/users/a@b", "https://keys.example/users/a@b"},
        {"", ""},
        {"   ", ""},
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& [domain, stored] = kept[i];
        const std::string name = "kept " + std::to_string(i);
        EXPECT_EQ(call(M, "add_account", json::array({name, "a", "t", domain})), kAdded) << domain;
        for (const auto& account : app.state<services::AccountService>()->get_accounts()) {
            if (account.name == name) {
                EXPECT_EQ(account.domain, stored) << domain;
            }
        }
    }
}

TEST_F(SettingsProceduresTest, FieldsThatCannotServeARequestAreRefusedAndNothingIsStored) {
    const json good{
        {"name", "Main"}, {"account_id", "demo"}, {"token", "tok"}, {"domain", kDomain}};
    struct Case {
        const char* field;
        std::string value;
        std::string refusal;  // after "ERR 400 Cannot add the account: "
    };
    const std::string not_an_address = "domain is not an http:// or https:// address with a host";
    const std::string credentials =
        "domain holds a user name or password; the API token is the account's only credential";
    const std::vector<Case> cases{
        {"account_id", "de\nmo", "account_id holds an invisible character (U+000A)"},
        {"account_id", std::string("de\0mo", 5),
         "account_id holds an invisible character (U+0000)"},
        {"account_id", "de\xe2\x80\x8bmo", "account_id holds an invisible character (U+200B)"},
        {"account_id", "demo\xe2\x80\xa8x", "account_id holds an invisible character (U+2028)"},
        {"account_id", "demo\xef\xbb\xbf", "account_id holds an invisible character (U+FEFF)"},
        {"token", "tok\nen", "token holds an invisible character (U+000A)"},
        {"token", "tok\x7f", "token holds an invisible character (U+007F)"},
        {"token",
         "tok\xc2\xa0"
         "en",
         "token holds an invisible character (U+00A0)"},
        {"token",
         "tok\xc2\x85"
         "en",
         "token holds an invisible character (U+0085)"},
        {"token",
         "tok\xe2\x80\x8d"
         "en",
         "token holds an invisible character (U+200D)"},
        {"token", "t \xef\xbb\xbftok", "token holds an invisible character (U+FEFF)"},
        {"token", "tok\xef\xb8\x8f", "token holds an invisible character (U+FE0F)"},
        {"token", "tok\xff", "token is not UTF-8 text"},
        {"name", std::string("Ma\0in", 5), "name holds a control character (U+0000)"},
        {"name", "Ma\xc2\x9bin", "name holds a control character (U+009B)"},
        {"domain", "https://keys\t.example", "domain holds an invisible character (U+0009)"},
        {"domain", "https://keys.example/\xe2\x80\xae",
         "domain holds an invisible character (U+202E)"},
        {"domain", "https://keys\xc2\xa0.example", "domain holds an invisible character (U+00A0)"},
        {"domain", "ftp://keys.example", not_an_address},
        {"domain", "HTTPS://keys.example", not_an_address},
        {"domain", "keys.example", not_an_address},
        {"domain", "127.0.0.1:8787", not_an_address},
        {"domain", "https://", not_an_address},
        {"domain", "https://keys.example:99999", not_an_address},
        {"domain", "https://keys example", not_an_address},
        {"domain", "http://user:secret@keys.example", credentials},
        {"domain", "http://user@keys.example", credentials},
        {"domain", "https://:secret@keys.example/v1", credentials},
        {"domain", "https://@keys.example", credentials},
    };
    for (const auto& c : cases) {
        json input = good;
        input[c.field] = c.value;
        EXPECT_EQ(call(M, "add_account", input), "ERR 400 Cannot add the account: " + c.refusal)
            << c.field << " " << testing::PrintToString(c.value);
        EXPECT_FALSE(std::filesystem::exists(home.app_dir() / "settings.dat"))
            << "something was stored for " << c.refusal;
    }
    // A name is only shown, never sent: only a control character is refused there.
    EXPECT_EQ(call(M, "add_account", json::array({"Ma\xe2\x80\x8bin \xc2\xa0x", "a", "t", ""})),
              kAdded);
}

TEST_F(SettingsProceduresTest,
       AReadOnlyDataFolderIsToldAtStartAndEveryChangeSaysWhyItCannotBeSaved) {
    const std::string a = add("A");
    const std::string b = add("B");
    // A new start over the same folder, now read-only.
    test_support::ReadOnlyFolder read_only(home.app_dir());
    app = core::AppHandle{};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(plugins::build_log_plugin().setup(app));
    ASSERT_TRUE(services::register_services(app));
    // Told at the start, not only by the first change.
    EXPECT_EQ(
        call(Q, "get_store_notice"),
        json({{"file", (home.app_dir() / "settings.dat").string()},
              {"message", "The settings folder cannot be written (" + home.app_dir().string() +
                              ": Permission denied). Quorlan started with the accounts "
                              "saved there; no change can be saved until the folder can be "
                              "written."},
              {"unwritable", true}})
            .dump());
    EXPECT_EQ(app.state<services::AccountService>()->get_accounts().size(), 2u);

    const std::string refused =
        "ERR 500 Cannot save the settings: " + home.app_dir().string() + ": Permission denied";
    EXPECT_EQ(call(M, "add_account", json::array({"n", "a", "t", kDomain})), refused);
    EXPECT_EQ(call(M, "remove_account", json{{"account_id", a}}), refused);
    EXPECT_EQ(call(M, "switch_account", json{{"account_id", b}}), refused);
    EXPECT_EQ(app.state<services::AccountService>()->get_active_account()->id, a);
    logging::uninstall();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("[WARN][quorlan_lib::plugins::log] Logging to standard "
                                        "error only: cannot open log file "));
    EXPECT_THAT(err, testing::HasSubstr("Keygen config initialized for account: A"));
}

TEST_F(SettingsProceduresTest, ADamagedSettingsFileIsReportedOnceItIsMovedAside) {
    const auto settings = home.app_dir() / "settings.dat";
    test_support::write_file(settings, "{\"nonce\":");
    app = core::AppHandle{};
    ASSERT_TRUE(services::register_services(app));
    const json notice = json::parse(call(Q, "get_store_notice"));
    ASSERT_TRUE(notice.is_object()) << notice.dump();
    const std::filesystem::path aside = notice.at("file").get<std::string>();
    EXPECT_EQ(aside.parent_path(), home.app_dir());
    EXPECT_EQ(test_support::read_file(aside), "{\"nonce\":");
    EXPECT_THAT(notice.at("message").get<std::string>(),
                testing::StartsWith("The settings file could not be read ([json.exception"));
    EXPECT_EQ(notice.at("unwritable"), false);
    EXPECT_EQ(call(Q, "get_accounts"), "[]");
    add("After");
    EXPECT_EQ(test_support::read_file(aside), "{\"nonce\":");
}

TEST_F(SettingsProceduresTest, TheTypeMapDescribesTheRecords) {
    const auto& types = router.types();
    ASSERT_TRUE(types.contains("AccountConfig"));
    ASSERT_TRUE(types.contains("AddAccountRequest"));
    ASSERT_TRUE(types.contains("SettingsResponse"));
    using Members = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(types.at("AccountConfig").members, (Members{{"id", "string"},
                                                          {"name", "string"},
                                                          {"account_id", "string"},
                                                          {"token", "string"},
                                                          {"domain", "string"},
                                                          {"token_kind", "string | null"},
                                                          {"permissions", "string[]"},
                                                          {"is_active", "boolean"}}));
    EXPECT_EQ(types.at("SettingsResponse").members,
              (Members{{"success", "boolean"}, {"message", "string"}}));
    EXPECT_EQ(router.find(Q, "get_active_account")->description.result, "AccountConfig | null");
    ASSERT_TRUE(types.contains("StoreNotice"));
    EXPECT_EQ(types.at("StoreNotice").members,
              (Members{{"message", "string"}, {"file", "string"}, {"unwritable", "boolean"}}));
    EXPECT_EQ(router.find(Q, "get_store_notice")->description.result, "StoreNotice | null");
}

}  // namespace
