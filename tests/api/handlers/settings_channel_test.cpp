/*
 * Plays JSON-RPC request texts into a started host and compares the answer frames byte for byte,
 * so member order and spacing count as well as values. The helpers build request and answer texts
 * by joining strings, and `Host::exchange` carries one request to its one answer and keeps the
 * frame. The first test takes an account from adding to clearing, where each call relies on the
 * state the earlier ones left. The second counts the copies of a token left in process memory
 * while its account exists and after it is cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/rpc_transport.hpp"
#include "services/account.hpp"
#include "support/channel_host.hpp"
#include "support/memory_scan.hpp"

namespace {

/// The started host, and every answer frame it has sent.
struct Host : test_support::StartedHost {
    /// Sends one request and gives the one frame it is answered with.
    std::string exchange(const std::string& request) {
        // Clearing first is what ties the answer to this request: `wait_for(1)` would otherwise be
        // satisfied by a frame from the previous exchange.
        bridge->clear();
        bridge->deliver(api::kRequestEvent, request);
        auto emitted = bridge->wait_for(1);
        EXPECT_EQ(emitted.size(), 1u) << request;
        // The size check above doesn't stop the test, so this return keeps `emitted[0]` from
        // reading an empty list.
        if (emitted.empty()) return "";
        EXPECT_EQ(emitted[0].event, "plugin:rspc:transport:resp");
        frames.push_back(emitted[0].payload);
        return emitted[0].payload;
    }

    std::vector<std::string> frames;  // every answer so far
};

// `data` is spliced in as finished JSON, so a caller passes `null` or `[]` as text and writes
// object members in the order the host sends them.
std::string answer(int id, const std::string& data) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"result":{"type":"response","data":)" + data + "}}";
}

// `message` goes in without escaping; a quote or backslash in it would break the expected frame.
std::string failure(int id, int code, const std::string& message) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"result":{"type":"error","data":{"code":)" + std::to_string(code) +
           R"(,"message":")" + message + R"(","data":null}}})";
}

std::string call(int id, const std::string& method, const std::string& path,
                 const std::string& input = "") {
    // An empty `input` leaves the member out altogether, which is not the same as sending `{}`:
    // for `settings.remove_account` the first fails as undeserializable arguments, the second with
    // "account_id is required".
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
           R"(","params":{"path":")" + path + "\"" + (input.empty() ? "" : ",\"input\":" + input) +
           "}}";
}

TEST(SettingsChannel, AnAccountsLifeOverTheProcedureChannel) {
    Host host;
    EXPECT_EQ(host.exchange(call(1, "query", "settings.get_accounts")), answer(1, "[]"));
    EXPECT_EQ(host.exchange(call(2, "query", "settings.get_active_account")), answer(2, "null"));
    EXPECT_EQ(
        host.exchange(call(
            3, "mutation", "settings.add_account",
            R"({"name":"Main","account_id":"acct-9","token":"tok-9","domain":"https://keys.example"})")),
        answer(3, R"({"message":"Account added successfully","success":true})"));

    // The host chooses the account's id, so it is read from the service before the expected record
    // can be written.
    const auto account = host.app.state<services::AccountService>()->get_accounts().at(0);
    // `token` is empty although "tok-9" was stored, and the account is active without a switch,
    // being the first one added.
    const std::string record =
        R"({"account_id":"acct-9","domain":"https://keys.example","id":")" + account.id +
        R"(","is_active":true,"name":"Main","permissions":[],"token":"","token_kind":null})";
    EXPECT_EQ(host.exchange(call(4, "query", "settings.get_accounts")),
              answer(4, "[" + record + "]"));
    EXPECT_EQ(host.exchange(call(5, "query", "settings.get_active_account")), answer(5, record));

    // The three refused calls must leave the account as it was: the later switch and removal still
    // find it by its id.
    EXPECT_EQ(host.exchange(
                  call(6, "mutation", "settings.switch_account", R"({"account_id":"missing"})")),
              failure(6, 404, "Account with id 'missing' not found"));
    EXPECT_EQ(host.exchange(call(7, "mutation", "settings.remove_account", "{}")),
              failure(7, 400, "account_id is required"));
    EXPECT_EQ(host.exchange(call(8, "mutation", "settings.remove_account")),
              failure(8, 400, "error deserializing procedure arguments"));
    EXPECT_EQ(host.exchange(call(9, "query", "settings.test_current_configuration")),
              answer(9, "true"));
    EXPECT_EQ(host.exchange(call(10, "mutation", "settings.switch_account",
                                 R"({"account_id":")" + account.id + R"("})")),
              answer(10, R"({"message":"Account switched successfully","success":true})"));
    EXPECT_EQ(host.exchange(call(11, "mutation", "settings.remove_account",
                                 R"({"account_id":")" + account.id + R"("})")),
              answer(11, R"({"message":"Account removed successfully","success":true})"));
    // The list is already empty after the removal, and clearing it still answers with success.
    EXPECT_EQ(host.exchange(call(12, "mutation", "settings.clear_all_accounts")),
              answer(12, R"({"message":"All accounts cleared successfully","success":true})"));
    EXPECT_EQ(host.exchange(call(13, "query", "settings.get_accounts")), answer(13, "[]"));

    // Covers the error frames too, since `exchange` keeps every frame it returns.
    for (const auto& frame : host.frames) {
        EXPECT_EQ(frame.find("tok-9"), std::string::npos) << frame;
    }
}

TEST(SettingsChannel, NoCopyOfAnAddedTokenOutlivesTheCallsThatUsedIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks as they were";
#endif
    // The test holds the token in no named string of its own: each request is built from
    // temporaries that end with their statement, before memory is scanned.
    const test_support::CanaryText token(7);
    Host host;
    // A duplicated member is refused after the whole text was read, so its copies end too.
    const std::string fields =
        R"("name":"Main","account_id":"acct-9","domain":"http://127.0.0.1:9")";
    // The second `token` key ends at column 178 of the request, so an error at column 222 lies
    // beyond it, where its value had already been taken in. Making `fields` longer or shorter
    // moves that number.
    EXPECT_EQ(
        host.exchange(
            call(1, "mutation", "settings.add_account",
                 "{" + fields + R"(,"token":"x","token":")" + std::string(token.text()) + "\"}")),
        failure(1, 400, "invalid JSON-RPC request: duplicate field `token` at line 1 column 222"));
    EXPECT_EQ(
        host.exchange(call(2, "mutation", "settings.add_account",
                           "{" + fields + R"(,"token":")" + std::string(token.text()) + "\"}")),
        answer(2, R"({"message":"Account added successfully","success":true})"));
    // Repeated reads give the host further chances to leave a copy behind; their answers are not
    // compared here.
    for (int id = 3; id < 6; ++id) host.exchange(call(id, "query", "settings.get_accounts"));
    host.exchange(call(6, "query", "settings.get_active_account"));

    // The settings store keeps the token in its entries, the client configuration in its token;
    // request texts, the values read from them and the records written as JSON are gone.
    auto copies = test_support::copies_in_memory(token);
    EXPECT_EQ(copies.size(), 2u) << testing::PrintToString(copies);
    // Each entry is the text found before a copy. A `"token":"` in it would mean the copy sits in
    // a request or in a record written as JSON, so the count of two alone is not enough.
    for (const auto& before : copies) EXPECT_EQ(before.find("\"token\":\""), std::string::npos);

    EXPECT_EQ(host.exchange(call(7, "mutation", "settings.clear_all_accounts")),
              answer(7, R"({"message":"All accounts cleared successfully","success":true})"));
    // Clearing the accounts has to end both remaining copies, the one in the client configuration
    // included.
    copies = test_support::copies_in_memory(token);
    EXPECT_TRUE(copies.empty()) << testing::PrintToString(copies);
}

}  // namespace
