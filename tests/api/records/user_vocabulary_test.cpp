// The user vocabularies as read from the service: known texts map exactly, texts outside the
// host's tables are passed on as sent, and attributes the record does not carry are not read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/user.hpp"
#include "support/procedure_call.hpp"
#include "support/procedure_checks.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;

// Feeds hand-made user resources through the `list_users` procedure against a local server and
// checks how status and role come out, then checks the parsers for the opposite direction. Reading
// is lenient, since an unknown text is passed on, while parsing input is strict and gives nothing
// for it. The listing tests match records to their cases by position, so they rely on the answer
// keeping the order sent.
json user(const std::string& id, const std::string& status, const std::string& role) {
    return {{"id", id},
            {"type", "users"},
            {"relationships", json::object()},
            {"attributes",
             {{"email", id + "@example.org"},
              {"status", status},
              {"role", role},
              {"created", "c"},
              {"updated", "u"}}}};
}

class UserVocabulary
    : public test_support::LoopbackModule<testing::Test, &api::handlers::user_router> {
  protected:
    // The response has to be set before the call that fetches it. The check on `ok` is not fatal
    // because fatal assertions need a function returning void; callers check the size before they
    // index.
    json list_of(const std::vector<json>& users) {
        server.respond({.body = json{{"data", users}}.dump()});
        auto answer = call(RpcProcedureKind::Query, "list_users", nullptr);
        EXPECT_TRUE(answer.ok) << answer.message;
        return answer.data;
    }
};

TEST_F(UserVocabulary, StatesReadAsTheirInterfaceTextAndUnknownOnesAsSent) {
    // `SUSPENDED` keeps its capitals, which shows that known texts are mapped one by one and not
    // merely lower-cased. An empty status stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ACTIVE", "active"},       {"INACTIVE", "inactive"}, {"BANNED", "banned"},
        {"SUSPENDED", "SUSPENDED"}, {"active", "active"},     {"", ""},
    };
    std::vector<json> users;
    // The id carries the service text, so `ACTIVE` and `active` remain distinct users.
    for (const auto& [service, _] : cases) users.push_back(user("u" + service, service, "user"));
    json records = list_of(users);
    ASSERT_EQ(records.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(records[i]["id"], "u" + cases[i].first);
        EXPECT_EQ(records[i]["status"], cases[i].second) << cases[i].first;
    }
}

// Roles are not folded: `Admin` comes back with its capital, next to the known `admin`.
TEST_F(UserVocabulary, RolesReadAsTheirTextAndUnknownOnesAsSent) {
    const std::vector<std::string> roles = {
        "admin",         "developer", "environment", "product", "license", "sales-agent",
        "support-agent", "read-only", "user",        "owner",   "Admin",
    };
    std::vector<json> users;
    for (const auto& role : roles) users.push_back(user("u-" + role, "ACTIVE", role));
    json records = list_of(users);
    ASSERT_EQ(records.size(), roles.size());
    for (std::size_t i = 0; i < roles.size(); ++i) EXPECT_EQ(records[i]["role"], roles[i]);
}

TEST_F(UserVocabulary, AttributesTheRecordDoesNotCarryAreNotRead) {
    json odd = user("u-odd", "ACTIVE", "admin");
    odd["attributes"]["lastSeenAt"] = 17;
    odd["attributes"]["banReason"] = json::object({{"why", nullptr}});
    // Too large for a 64-bit integer, so the JSON library keeps it as a double and the response
    // carries it in floating-point form.
    odd["attributes"]["bytes"] = json::parse("184467440737095516160000");
    odd["attributes"]["unknownEnum"] = "WHATEVER";
    // Replaces the empty relationships with a number and a string where objects would normally
    // stand.
    odd["relationships"] = json::parse(R"({"group": 5, "products": {"data": "x"}})");
    // A plain user goes first; a size of two then shows that the odd one was not left out of the
    // list.
    json records = list_of({user("u-1", "ACTIVE", "admin"), odd});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["id"], "u-odd");
}

TEST(UserVocabularyInput, RolesAndStatesMatchExactly) {
    using api::records::parse_user_role;
    using api::records::parse_user_status;
    using api::records::UserRole;
    using api::records::UserStatus;
    EXPECT_EQ(parse_user_role("read-only"), UserRole::ReadOnly);
    EXPECT_EQ(parse_user_role("admin"), UserRole::Admin);
    EXPECT_EQ(parse_user_role("user"), UserRole::User);
    // `active` is a status and no role, and `read_only` differs from the accepted `read-only` by
    // one character.
    for (const std::string text : {"Admin", " admin", "admin ", "", "active", "read_only"}) {
        EXPECT_FALSE(parse_user_role(text)) << text;
    }
    EXPECT_EQ(parse_user_status("inactive"), UserStatus::Inactive);
    // `ACTIVE` is refused here although the listing reads it as `active`: input must use the
    // interface text, not the service's.
    for (const std::string text : {"ACTIVE", "Banned", " banned", ""}) {
        EXPECT_FALSE(parse_user_status(text)) << text;
    }
}

}  // namespace
