// The user procedures against a loopback service: the exact request each input gives and the
// record each answer gives.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/user.hpp"
#include "support/positional_input.hpp"
#include "support/procedure_call.hpp"
#include "support/procedure_checks.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using test_support::CannedResponse;

// The values are picked so that each step of the conversion shows: the status is in capitals,
// lastName is null, the metadata keys are out of order, and "updated" has a fraction and an offset
// that must survive as written. lastSeenAt, banReason and the relationships have no counterpart in
// the record and must disappear.
const json kUser = json::parse(R"({
  "id": "u-1", "type": "users",
  "attributes": {"email": "ada@example.org", "firstName": "Ada", "lastName": null,
                 "fullName": "Ada", "status": "BANNED", "role": "read-only",
                 "permissions": ["license.read"], "metadata": {"z": 1, "a": {"y": 2, "b": 3}},
                 "lastSeenAt": "2024-05-01T12:00:00Z", "banReason": "spam",
                 "created": "2024-05-01T12:30:00Z", "updated": "2024-05-01T14:30:00.25+02:00"},
  "relationships": {"account": {"data": {"type": "accounts", "id": "acct-1"}}}})");

// Timestamps as the service wrote them; members in byte order; unset ones null.
const std::string kUserRecord =
    R"({"created":"2024-05-01T12:30:00Z","email":"ada@example.org","first_name":"Ada",)"
    R"("full_name":"Ada","id":"u-1","last_name":null,"metadata":{"a":{"b":3,"y":2},"z":1},)"
    R"("permissions":["license.read"],"role":"read-only","status":"banned",)"
    R"("updated":"2024-05-01T14:30:00.25+02:00"})";

// The inner braces form a name and value pair, so this builds an object with the single member
// "data", the shape in which the service sends one resource.
std::string single(const json& resource) {
    return json{{"data", resource}}.dump();
}

struct RequestCase {
    // Becomes the last part of the test's name, so it must be unique in its table and use letters
    // and digits only.
    std::string name;
    RpcProcedureKind kind;
    std::string key;
    std::string input;
    std::string method;
    // The path as it travels, still encoded. An id fills a single segment: the slashes in "a/../b"
    // are sent as %2F and cannot lead to another resource. A space is %20 here, while in a query
    // it is written as +.
    std::string path;
    std::optional<std::string> query;  // nothing: no "?" at all
    // Compared as text, so the members stand in byte order, as dump() writes them. Unset members
    // are left out: last_name null in an update sends no lastName, while an empty first_name in a
    // create is sent as "". Permissions are sent by a create and ignored by an update.
    std::string body;                  // empty: no body and no Content-Type
};

// Names the case in test output instead of its bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

using UserRequests =
    test_support::LoopbackModule<testing::TestWithParam<RequestCase>, &api::handlers::user_router>;

// Feeds one table row through the router and compares what the server recorded. The row's input
// and the expected request are independent texts, so a change in encoding or order shows up as a
// difference.
TEST_P(UserRequests, SendsExactlyThisRequest) {
    const auto& c = GetParam();
    // The answer must suit the procedure, or the call would fail on reading it and the request
    // would never be compared. So the server replies by method and path, without looking at the
    // row.
    server.respond_with([](const test_support::RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        // The method is checked along with the path because create_user posts to the same address
        // and expects one user, not an array.
        if (r.path == "/v1/users" && r.method == "GET") {
            return CannedResponse{.body = json{{"data", json::array({kUser})}}.dump()};
        }
        return CannedResponse{.body = single(kUser)};
    });
    auto answer = test_support::call_procedure(router, c.kind, c.key, json::parse(c.input));
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    auto requests = server.requests();
    // Fatal, since the next line reads the first element. It also proves that user changes go out
    // directly, with no fetch beforehand.
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    // Checked apart from the text, because an empty query string cannot tell a bare "?" from no
    // query at all.
    EXPECT_EQ(r.has_query, c.query.has_value());
    if (c.query) {
        EXPECT_EQ(r.query, *c.query);
    }
    // For a row without a body this demands an empty one, so a stray "null" or "{}" would be
    // caught.
    EXPECT_EQ(r.body, c.body);
    // A GET with a query object carries the media type too, although it has no body.
    bool carries_parameters = !c.body.empty() || c.query.has_value();
    EXPECT_EQ(r.has_header("Content-Type"), carries_parameters);
    if (carries_parameters) {
        EXPECT_EQ(r.header("Content-Type"), "application/vnd.api+json");
    }
    EXPECT_EQ(r.header("Authorization"), "Bearer test-token");
}

// Without roles[] the service lists role "user" alone: a list that names no role asks for all.
const std::string kAllRoles =
    "roles%5B%5D=admin&roles%5B%5D=developer&roles%5B%5D=sales-agent&roles%5B%5D=support-agent&"
    "roles%5B%5D=read-only&roles%5B%5D=user";

// Queries keep a fixed order: limit, page, status, assigned, product, group, roles, metadata,
// whatever the input's order. A size without a number adds page[number]=1 in front of the size;
// with both given, the size comes first; a cursor replaces the number. Status is translated from
// its lower-case form, so "banned" is sent as BANNED, while "Banned" and "" are dropped. An empty
// product is still sent. Metadata keys are sorted, and 2.0 keeps its fraction. The table uses
// kAllRoles, which must be defined above it to be initialized first.
const std::vector<RequestCase> kRequestCases = {
    {"ListNull", RpcProcedureKind::Query, "list_users", "null", "GET", "/v1/users", kAllRoles, ""},
    {"ListEmptyRecord", RpcProcedureKind::Query, "list_users", "{}", "GET", "/v1/users", kAllRoles,
     ""},
    {"ListEmptyRoles", RpcProcedureKind::Query, "list_users", R"({"roles": []})", "GET",
     "/v1/users", kAllRoles, ""},
    {"ListPagingInFixedOrder", RpcProcedureKind::Query, "list_users",
     R"({"page_number": 2, "page_size": 20})", "GET", "/v1/users",
     "page%5Bsize%5D=20&page%5Bnumber%5D=2&" + kAllRoles, ""},
    {"ListSizeGoesWithPageOne", RpcProcedureKind::Query, "list_users", R"({"page_size": 20})",
     "GET", "/v1/users", "page%5Bnumber%5D=1&page%5Bsize%5D=20&" + kAllRoles, ""},
    {"ListCursorInPlaceOfNumber", RpcProcedureKind::Query, "list_users",
     R"({"page_number": 3, "page_size": 20, "cursor": "u/9"})", "GET", "/v1/users",
     "page%5Bsize%5D=20&page%5Bcursor%5D=u%2F9&" + kAllRoles, ""},
    {"ListEveryFilter", RpcProcedureKind::Query, "list_users",
     R"({"metadata": {"tier": "gold"}, "roles": ["admin", "Admin", " user", "read-only"],
         "group": "g 1", "product": "", "assigned": false, "status": "banned",
         "page_number": 1, "page_size": 10, "limit": 4294967295})",
     "GET", "/v1/users",
     "limit=4294967295&page%5Bsize%5D=10&page%5Bnumber%5D=1&status=BANNED&assigned=false&"
     "product=&group=g+1&roles%5B%5D=admin&roles%5B%5D=Admin&roles%5B%5D=+user&"
     "roles%5B%5D=read-only&metadata%5Btier%5D=gold",
     ""},
    // A role the host does not know goes as given: the service decides.
    {"ListStatusOutsideTableAndRolesPassedOn", RpcProcedureKind::Query, "list_users",
     R"({"status": "Banned", "roles": ["ADMIN"], "assigned": true})", "GET", "/v1/users",
     "assigned=true&roles%5B%5D=ADMIN", ""},
    {"ListStatusEmpty", RpcProcedureKind::Query, "list_users", R"({"status": ""})", "GET",
     "/v1/users", kAllRoles, ""},
    // A metadata key can neither inject nor override other pairs: it stays inside its brackets.
    {"ListMetadataKeysAndValuesEncoded", RpcProcedureKind::Query, "list_users",
     R"({"limit": 1, "metadata": {"x]&limit=99&y[": "a=b&c", "n": -3, "f": 2.5, "w": 2.0,
         "b": true, "e": ""}})",
     "GET", "/v1/users",
     "limit=1&" + kAllRoles +
         "&metadata%5Bb%5D=true&metadata%5Be%5D=&metadata%5Bf%5D=2.5&metadata%5Bn%5D=-3&"
         "metadata%5Bw%5D=2.0&metadata%5Bx%5D%26limit%3D99%26y%5B%5D=a%3Db%26c",
     ""},
    {"ListEmptyMetadata", RpcProcedureKind::Query, "list_users", R"({"metadata": {}})", "GET",
     "/v1/users", kAllRoles, ""},
    {"GetIdIsOneSegment", RpcProcedureKind::Query, "get_user", R"("a/../b?c#d")", "GET",
     "/v1/users/a%2F..%2Fb%3Fc%23d", std::nullopt, ""},
    {"CreateOnlyEmail", RpcProcedureKind::Mutation, "create_user", R"({"email": ""})", "POST",
     "/v1/users", std::nullopt, R"({"data":{"attributes":{"email":""},"type":"users"}})"},
    {"CreateEveryField", RpcProcedureKind::Mutation, "create_user",
     R"({"email": "a@b.c", "first_name": "", "last_name": "L", "role": "sales-agent",
         "permissions": [], "metadata": {"k": null, "a": [1]}})",
     "POST", "/v1/users", std::nullopt,
     R"({"data":{"attributes":{"email":"a@b.c","firstName":"","lastName":"L",)"
     R"("metadata":{"a":[1],"k":null},"permissions":[],"role":"sales-agent"},"type":"users"}})"},
    {"CreatePositionalUnknownRole", RpcProcedureKind::Mutation, "create_user",
     test_support::positional<api::records::CreateUserRequestDto>(
         {{"email", "a@b.c"}, {"role", "Admin"}, {"permissions", json::array({"x", "y"})}})
         .dump(),
     "POST", "/v1/users", std::nullopt,
     R"({"data":{"attributes":{"email":"a@b.c","permissions":["x","y"],"role":"Admin"},)"
     R"("type":"users"}})"},
    {"UpdateNothingSet", RpcProcedureKind::Mutation, "update_user", R"(["u-1", {}])", "PATCH",
     "/v1/users/u-1", std::nullopt, R"({"data":{"attributes":{},"id":"u-1","type":"users"}})"},
    {"UpdateIgnoresPermissions", RpcProcedureKind::Mutation, "update_user",
     R"(["u 2", {"permissions": ["p"], "email": "e", "role": "read-only", "last_name": null,
        "metadata": {"m": 1}}])",
     "PATCH", "/v1/users/u%202", std::nullopt,
     R"({"data":{"attributes":{"email":"e","metadata":{"m":1},"role":"read-only"},)"
     R"("id":"u 2","type":"users"}})"},
    {"Delete", RpcProcedureKind::Mutation, "delete_user", R"("u-1")", "DELETE", "/v1/users/u-1",
     std::nullopt, ""},
    {"Ban", RpcProcedureKind::Mutation, "ban_user", R"("u-1")", "POST", "/v1/users/u-1/actions/ban",
     std::nullopt, R"({"meta":{}})"},
    {"Unban", RpcProcedureKind::Mutation, "unban_user", R"("u/1")", "POST",
     "/v1/users/u%2F1/actions/unban", std::nullopt, R"({"meta":{}})"},
};

// Uses the row's name in place of an index, so a failing row can be found, and filtered for, by
// name.
INSTANTIATE_TEST_SUITE_P(Table, UserRequests, testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return info.param.name; });

// The reverse direction of RequestCase: a canned answer goes in and the expected record comes out.
// The request itself is not checked here.
struct ResultCase {
    std::string name;
    RpcProcedureKind kind;
    std::string key;
    std::string input;
    CannedResponse response;
    // The record as dump() writes it. Text is stricter than a JSON comparison: 2 and 2.0 compare
    // equal as values but not as text.
    std::string result;
};

// Names the case in test output instead of its bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

using UserResults =
    test_support::LoopbackModule<testing::TestWithParam<ResultCase>, &api::handlers::user_router>;

// The answer is set before the call because the procedure reads it during the call. The assertion
// on ok is fatal, as a failed call has no record worth comparing.
TEST_P(UserResults, AnswersThisRecord) {
    const auto& c = GetParam();
    server.respond(c.response);
    auto answer = test_support::call_procedure(router, c.kind, c.key, json::parse(c.input));
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    EXPECT_EQ(answer.data.dump(), c.result);
}

// Optional attributes that the service leaves out appear as null in the record and are not
// omitted. The minimal user's "created" is just "c" and comes back unchanged, so user timestamps
// are passed on without being parsed. A list keeps the users and drops "meta" and "links"; two
// equal users stay two. For a deletion, " null\n" counts as null despite the white space around
// it.
const std::vector<ResultCase> kResultCases = {
    {"GetUser",
     RpcProcedureKind::Query,
     "get_user",
     R"("u-1")",
     {.body = single(kUser)},
     kUserRecord},
    {"ListDropsMetaAndLinks",
     RpcProcedureKind::Query,
     "list_users",
     "null",
     {.body = json{{"data", json::array({kUser, kUser})},
                   {"meta", {{"count", 2}}},
                   {"links", {{"next", "x"}}}}
                  .dump()},
     "[" + kUserRecord + "," + kUserRecord + "]"},
    {"ListEmpty", RpcProcedureKind::Query, "list_users", "{}", {.body = R"({"data":[]})"}, "[]"},
    {"MinimalUserHasEveryMemberNull",
     RpcProcedureKind::Mutation,
     "create_user",
     R"({"email": "x"})",
     {.body = R"({"data":{"id":"u-2","type":"users","relationships":{},
                  "attributes":{"email":"x","status":"INACTIVE","role":"user",
                  "created":"c","updated":"u"}}})"},
     R"({"created":"c","email":"x","first_name":null,"full_name":null,"id":"u-2",)"
     R"("last_name":null,"metadata":null,"permissions":null,"role":"user",)"
     R"("status":"inactive","updated":"u"})"},
    {"DeleteAnswersNullOn204",
     RpcProcedureKind::Mutation,
     "delete_user",
     R"("u-1")",
     {.status = 204},
     "null"},
    {"DeleteAnswersNullOnJsonNull",
     RpcProcedureKind::Mutation,
     "delete_user",
     R"("u-1")",
     {.status = 200, .body = " null\n"},
     "null"},
    {"BanAnswersTheUserAfterTheAction",
     RpcProcedureKind::Mutation,
     "ban_user",
     R"("u-1")",
     {.body = single(kUser)},
     kUserRecord},
};

// The prefix "Table" is used for both suites in this file; the suite name that follows keeps their
// test names apart.
INSTANTIATE_TEST_SUITE_P(Table, UserResults, testing::ValuesIn(kResultCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
