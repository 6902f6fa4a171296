/*
 * Changes accounts through the settings procedures and reads the effect from the headers that a
 * recording server receives. The steps depend on their order: default configuration, service
 * registration, two accounts added, a switch to the second, then removal of both. Both accounts
 * use the recording server as their domain, so only the token tells them apart.
 */
#include <gtest/gtest.h>

#include "api/handlers/modules.hpp"
#include "keygen/client.hpp"
#include "keygen/config.hpp"
#include "services/factory.hpp"
#include "support/recording_server.hpp"
#include "support/temp_data_home.hpp"

namespace {

using api::json;
using api::RpcProcedureKind;

/// The settings procedures reconfigure the client: the next service request goes out with the
/// active account's credentials, or with none once no account is left.
TEST(AccountSwitch, TheNextRequestCarriesTheActiveAccountsCredentials) {
    test_support::TempDataHome home;
    test_support::RecordingServer server;
    ASSERT_TRUE(keygen::install_config(keygen::default_config()));
    core::AppHandle app;
    // Standard output is held back from here and dropped at the end of the test; GoogleTest allows
    // one such capture at a time.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(services::register_services(app));
    const auto router = api::handlers::settings_router();
    auto call = [&](RpcProcedureKind kind, const std::string& name, const json& input) {
        return std::get<json>(router.find(kind, name)->resolver(app, input));
    };
    // Clears the record first, so the one request expected is this ping. If none arrived, a blank
    // request is returned instead of indexing an empty list.
    auto ping = [&] {
        server.clear();
        (void)keygen::request(keygen::Request{.method = keygen::Method::Get, .segments = {"ping"}});
        auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? test_support::RecordedRequest{} : requests[0];
    };

    call(RpcProcedureKind::Mutation, "add_account",
         json{{"name", "A"},
              {"account_id", "acct-a"},
              {"token", "tok-a"},
              {"domain", server.base_url()}});
    call(RpcProcedureKind::Mutation, "add_account",
         json{{"name", "B"},
              {"account_id", "acct-b"},
              {"token", "tok-b"},
              {"domain", server.base_url()}});
    // Adding B does not make it active: the first account stays in use until the switch.
    auto first = ping();
    EXPECT_EQ(first.path, "/v1/ping");
    EXPECT_EQ(first.header("Authorization"), "Bearer tok-a");
    EXPECT_EQ(first.header("User-Agent"), "Quorlan/1.0.0");
    EXPECT_EQ(first.header("Keygen-Version"), "1.7");

    // The switch takes the id of the listed record, found here by name.
    std::string b_id;
    for (const auto& account : call(RpcProcedureKind::Query, "get_accounts", nullptr)) {
        if (account["name"] == "B") b_id = account["id"];
    }
    call(RpcProcedureKind::Mutation, "switch_account", json{{"account_id", b_id}});
    EXPECT_EQ(ping().header("Authorization"), "Bearer tok-b");

    call(RpcProcedureKind::Mutation, "clear_all_accounts", nullptr);
    // Checked on the configuration, since a ping would no longer go to the recording server.
    EXPECT_EQ(keygen::config_snapshot()->api_url, keygen::public_api_url());
    testing::internal::GetCapturedStdout();
}

}  // namespace
