// How the user procedures fail: inputs that do not decode, empty ids, the service's error
// answers under each procedure's context, and answers that do not read as users.

#include <gtest/gtest.h>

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
using test_support::positional;

/// The create input's array form with an e-mail address, one member short (-1) or long (+1).
std::string create_array_off_by(int members) {
    // The starting array has its full number of members with just the e-mail address given, so the
    // length is all that can be wrong with the result. Passing 0 would return it unchanged.
    json in = positional<api::records::CreateUserRequestDto>({{"email", "e"}});
    // Drops the last member. The array must not be empty here: size() is unsigned, so 0 - 1 would
    // wrap round to a huge index.
    if (members < 0) in.erase(in.size() - 1);
    // The surplus member is null, so the refusal has to come from the count: even a member that
    // carries no value makes the array too long.
    if (members > 0) in.push_back(nullptr);
    return in.dump();
}

// LoopbackModule supplies the router under test and the loopback server. A test sets the server's
// answer where it needs one, makes a call and compares the code and message that come back.
class UserFailures
    : public test_support::LoopbackModule<testing::Test, &api::handlers::user_router> {
  protected:
    // This overload hides the base's call, which takes a parsed value, so the base has to be
    // named: an unqualified call would find this function again. json::parse throws on malformed
    // text, so a row's input must be valid JSON even when its shape is wrong for the procedure.
    test_support::ProcedureAnswer call(RpcProcedureKind kind, const std::string& key,
                                       const std::string& input) {
        return LoopbackModule::call(kind, key, json::parse(input));
    }
};

struct InputCase {
    RpcProcedureKind kind;
    std::string key;
    // JSON text rather than a bare value: null stands for the JSON null, and an empty string needs
    // its own pair of quotes inside the raw literal.
    std::string input;
};

// A decoding failure gives 400 with one fixed message and no procedure context. Failures after
// decoding carry a prefix such as "Failed to fetch user", so the message tells which stage refused
// the call.
TEST_F(UserFailures, InputsThatDoNotDecodeAreRefusedBeforeAnythingIsSent) {
    // The numbers sit on the edges of an unsigned 32-bit integer: 4294967296 is one above the
    // largest value, and -1 is below zero. 2.0 and 2e1 parse as floating-point numbers, so they
    // are refused although their values are whole. Texts are not converted either: "2" is no
    // number and "true" is no flag. One wrong element, as in ["admin", 1], refuses the whole
    // input. update_user takes exactly an id and a record, so one or three elements fail as well.
    const std::vector<InputCase> cases = {
        {RpcProcedureKind::Query, "list_users", R"({"limit": 4294967296})"},
        {RpcProcedureKind::Query, "list_users", R"({"limit": -1})"},
        {RpcProcedureKind::Query, "list_users", R"({"limit": 2.0})"},
        {RpcProcedureKind::Query, "list_users", R"({"page_size": 2e1})"},
        {RpcProcedureKind::Query, "list_users", R"({"page_number": "2"})"},
        {RpcProcedureKind::Query, "list_users", R"({"assigned": "true"})"},
        {RpcProcedureKind::Query, "list_users", R"({"roles": "admin"})"},
        {RpcProcedureKind::Query, "list_users", R"({"roles": ["admin", 1]})"},
        {RpcProcedureKind::Query, "list_users", R"({"metadata": ["a"]})"},
        {RpcProcedureKind::Query, "list_users", R"("filters")"},
        {RpcProcedureKind::Query, "list_users",
         [] {
             // No filter is named, so the missing last member is the one mistake in this input.
             // The lambda is called on the spot because the row needs its finished text.
             json in = positional<api::records::ListUsersFiltersDto>();
             in.erase(in.size() - 1);
             return in.dump();
         }()},
        {RpcProcedureKind::Query, "get_user", "42"},
        {RpcProcedureKind::Query, "get_user", "null"},
        {RpcProcedureKind::Query, "get_user", R"(["u-1"])"},
        {RpcProcedureKind::Mutation, "create_user", "{}"},
        {RpcProcedureKind::Mutation, "create_user", R"({"email": null})"},
        {RpcProcedureKind::Mutation, "create_user", R"({"email": 7})"},
        {RpcProcedureKind::Mutation, "create_user", R"({"email": "e", "first_name": 1})"},
        {RpcProcedureKind::Mutation, "create_user", create_array_off_by(-1)},
        {RpcProcedureKind::Mutation, "create_user", create_array_off_by(+1)},
        {RpcProcedureKind::Mutation, "create_user", "null"},
        {RpcProcedureKind::Mutation, "update_user", R"(["u-1"])"},
        {RpcProcedureKind::Mutation, "update_user", R"(["u-1", {}, {}])"},
        {RpcProcedureKind::Mutation, "update_user", R"([null, {}])"},
        {RpcProcedureKind::Mutation, "update_user", R"([1, {}])"},
        {RpcProcedureKind::Mutation, "update_user", R"({"email": "e"})"},
        {RpcProcedureKind::Mutation, "update_user", R"(["u-1", {"metadata": "m"}])"},
        {RpcProcedureKind::Mutation, "delete_user", "true"},
        {RpcProcedureKind::Mutation, "ban_user", "{}"},
        {RpcProcedureKind::Mutation, "unban_user", "null"},
    };
    for (const auto& c : cases) {
        // Many rows share a key, so the trace adds the input to tell which one failed.
        SCOPED_TRACE(c.key + " " + c.input);
        auto answer = call(c.kind, c.key, c.input);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.code, 400);
        EXPECT_EQ(answer.message, "error deserializing procedure arguments");
    }
    // Nothing resets the recorder inside the loop, so this single check covers all the rows above.
    EXPECT_TRUE(server.requests().empty());
}

// An empty string decodes as an id, so these calls get past the decoding stage and are refused by
// the procedure itself: still 400, but now with its context. The webhook-endpoint procedures
// differ, as an empty id there does reach the service.
TEST_F(UserFailures, AnEmptyIdIsRefusedBeforeAnythingIsSent) {
    // The second half of a pair is the context. For get_user the full message is "Failed to fetch
    // user: user id is empty". The update row has a valid change, so the id is its sole fault.
    const std::vector<std::pair<InputCase, std::string>> cases = {
        {{RpcProcedureKind::Query, "get_user", R"("")"}, "Failed to fetch user"},
        {{RpcProcedureKind::Mutation, "update_user", R"(["", {"email": "e"}])"},
         "Failed to update user"},
        {{RpcProcedureKind::Mutation, "delete_user", R"("")"}, "Failed to delete user"},
        {{RpcProcedureKind::Mutation, "ban_user", R"("")"}, "Failed to ban user"},
        {{RpcProcedureKind::Mutation, "unban_user", R"("")"}, "Failed to unban user"},
    };
    for (const auto& [c, context] : cases) {
        SCOPED_TRACE(c.key);
        auto answer = call(c.kind, c.key, c.input);
        EXPECT_EQ(answer.code, 400);
        EXPECT_EQ(answer.message, context + ": user id is empty");
    }
    EXPECT_TRUE(server.requests().empty());
}

// Metadata values may be of any JSON kind as far as decoding goes, so these inputs are accepted at
// first and fail when the query is built. That is why the code is 500 here, while a metadata
// filter that is no object at all gives 400.
TEST_F(UserFailures, AMetadataFilterWithoutATextFailsBeforeAnythingIsSent) {
    // The loop variable is a std::string, not the literal's own pointer type, because the input
    // below is joined with +, which two plain literals do not support.
    for (const std::string value : {"null", "[1]", R"({"a": 1})"}) {
        SCOPED_TRACE(value);
        auto answer = call(RpcProcedureKind::Query, "list_users",
                           R"({"metadata": {"ok": "yes", "bad": )" + value + "}}");
        // The good pair "ok" does not rescue the call: one value without a text form stops the
        // whole request, and no shortened filter is sent.
        EXPECT_EQ(answer.code, 500);
        EXPECT_EQ(answer.message, "Failed to fetch users: URL encoding error: unsupported value");
    }
    EXPECT_TRUE(server.requests().empty());
}

// One valid call for each user procedure, with the context its failures carry. The inputs must
// decode and the ids must not be empty, or a call would end with 400 before it reached the service
// and the two tests that share this table would check the wrong failure. A new procedure needs a
// row here to be covered by both.
const std::vector<std::pair<InputCase, std::string>> kEveryProcedure = {
    {{RpcProcedureKind::Query, "list_users", "null"}, "Failed to fetch users"},
    {{RpcProcedureKind::Query, "get_user", R"("u-1")"}, "Failed to fetch user"},
    {{RpcProcedureKind::Mutation, "create_user", R"({"email": "e"})"}, "Failed to create user"},
    {{RpcProcedureKind::Mutation, "update_user", R"(["u-1", {}])"}, "Failed to update user"},
    {{RpcProcedureKind::Mutation, "delete_user", R"("u-1")"}, "Failed to delete user"},
    {{RpcProcedureKind::Mutation, "ban_user", R"("u-1")"}, "Failed to ban user"},
    {{RpcProcedureKind::Mutation, "unban_user", R"("u-1")"}, "Failed to unban user"},
};

// Crosses four service answers with the seven procedures, 28 calls in all, since the translation
// of an error must not depend on which procedure met it.
TEST_F(UserFailures, ServiceErrorsCarryEachProceduresContext) {
    struct Answer {
        CannedResponse response;
        // The code the caller gets, which can differ from the HTTP status: 422 becomes 400, and
        // 403 with TOKEN_INVALID becomes 401.
        int code;
        // The message after the context and ": ". It is built from the error's code and detail; a
        // title, where the service sends one, does not appear.
        std::string detail;
    };
    const std::vector<Answer> answers = {
        {{.status = 404,
          .body = R"({"errors":[{"title":"Not found","code":"NOT_FOUND","detail":"gone"}]})"},
         404,
         "Resource not found NOT_FOUND: gone"},
        {{.status = 422, .body = R"({"errors":[{"code":"EMAIL_TAKEN","detail":"taken"}]})"},
         400,
         "API Error EMAIL_TAKEN: taken"},
        {{.status = 403, .body = R"({"errors":[{"code":"TOKEN_INVALID","detail":"bad"}]})"},
         401,
         "The account's API token was refused (TOKEN_INVALID): bad"},
        {{.status = 401,
          .body = R"({"errors":[{"title":"Unauthorized","code":"TOKEN_INVALID",)"
                  R"("detail":"You must be authenticated to complete the request"}]})"},
         401,
         "The account's API token was refused (TOKEN_INVALID): You must be authenticated to "
         "complete the request"},
    };
    for (const auto& a : answers) {
        // Set once per answer; the same canned response then serves all seven calls of the inner
        // loop.
        server.respond(a.response);
        for (const auto& [c, context] : kEveryProcedure) {
            SCOPED_TRACE(c.key + " " + a.detail);
            auto answer = call(c.kind, c.key, c.input);
            EXPECT_EQ(answer.code, a.code);
            EXPECT_EQ(answer.message, context + ": " + a.detail);
        }
    }
}

// The client is pointed at a port where nothing listens, so the connection itself fails. With no
// HTTP status to translate, the code is 500.
TEST_F(UserFailures, AnUnreachableServiceFailsUnderEachContext) {
    test_support::point_client_at("http://127.0.0.1:" +
                                  std::to_string(test_support::closed_port()));
    for (const auto& [c, context] : kEveryProcedure) {
        SCOPED_TRACE(c.key);
        auto answer = call(c.kind, c.key, c.input);
        EXPECT_EQ(answer.code, 500);
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test. The rest of the text describes the connection failure and is left open.
        EXPECT_EQ(answer.message.rfind(context + ": HTTP client error: ", 0), 0u) << answer.message;
    }
}

json user_resource(const json& attribute_changes) {
    json user = json::parse(R"({"id": "u-9", "type": "users", "relationships": {},
        "attributes": {"email": "e", "status": "ACTIVE", "role": "admin",
                       "created": "c", "updated": "u"}})");
    // merge_patch follows JSON Merge Patch: a null removes the member instead of storing null. A
    // change of {"created": null} therefore yields a user without "created".
    user["attributes"].merge_patch(attribute_changes);
    return user;
}

std::string user_with(const json& attribute_changes) {
    return test_support::single(user_resource(attribute_changes));
}

// get_user has a single user to give, so one that does not read fails the call. A list treats the
// same user differently, as a later test shows.
TEST_F(UserFailures, AnswersThatDoNotReadAsAUserFailWithAJsonError) {
    // The rows with nullptr test missing attributes, because of the merge in user_resource. The
    // last three are valid JSON documents in which "data" is an array, null or absent, so there is
    // no user to read.
    const std::vector<std::string> bodies = {
        user_with({{"created", nullptr}}),
        user_with({{"email", 5}}),
        user_with({{"role", 1}}),
        user_with({{"status", nullptr}}),
        R"({"data": []})",
        R"({"data": null})",
        R"({"meta": {}})",
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        server.respond({.body = body});
        auto answer = call(RpcProcedureKind::Query, "get_user", R"("u-9")");
        EXPECT_EQ(answer.code, 500);
        EXPECT_EQ(answer.message.rfind("Failed to fetch user: JSON error: ", 0), 0u)
            << answer.message;
    }
    // A document cut short is no document at all.
    server.respond({.body = R"({"data": [)"});
    // Text that does not parse gets its own message, apart from the "JSON error" of a document
    // with the wrong shape. The canned answer sets neither status nor content type, so the two in
    // the message are the defaults.
    auto cut = call(RpcProcedureKind::Query, "get_user", R"("u-9")");
    EXPECT_EQ(cut.code, 500);
    EXPECT_EQ(cut.message,
              "Failed to fetch user: The service's answer is not valid JSON (status 200, content "
              "type application/vnd.api+json)");
}

// An odd optional attribute reads as unset in that user alone; a user who does not read is left
// out of a list and counted.
TEST_F(UserFailures, AListShowsWhatEachUserReads) {
    server.respond({.body = user_with(json::object())});
    // The record of a fully readable user, fetched through get_user, is the yardstick for the
    // list: an affected user should differ from it in the named member alone.
    const json good = call(RpcProcedureKind::Query, "get_user", R"("u-9")").data;
    // The last value names the record member that must read as unset; the empty text marks a user
    // who is left out altogether. Permissions of ["a", 1] lose the whole list and not just the
    // number. The e-mail address is required, so a number there costs the user its place.
    const std::vector<test_support::PartlyReadCase> cases{
        {"FirstNameAFlag", user_resource({{"firstName", false}}), "first_name"},
        {"PermissionANumber", user_resource({{"permissions", json::array({"a", 1})}}),
         "permissions"},
        {"MetadataAText", user_resource({{"metadata", "m"}}), "metadata"},
        {"EmailANumber", user_resource({{"email", 5}}), ""},
    };
    for (const auto& c : cases)
        test_support::check_partly_read(router, server, "list_users", user_resource(json::object()),
                                        good, c);
}

// A deletion has no record to give back, so a document in the answer is an error even with status
// 200. The accepted answers are 204 without a body and a JSON null.
TEST_F(UserFailures, ADeletionAnsweredWithADocumentFails) {
    for (const std::string body : {R"({"data":{}})", "{}"}) {
        SCOPED_TRACE(body);
        server.respond({.status = 200, .body = body});
        auto answer = call(RpcProcedureKind::Mutation, "delete_user", R"("u-1")");
        EXPECT_EQ(answer.code, 500);
        EXPECT_EQ(answer.message.rfind("Failed to delete user: JSON error: ", 0), 0u)
            << answer.message;
    }
    // An empty body is acceptable with 204 but not with 200, where an answer to parse is expected.
    server.respond({.status = 200, .body = ""});
    auto empty = call(RpcProcedureKind::Mutation, "delete_user", R"("u-1")");
    EXPECT_EQ(empty.code, 500);
    EXPECT_EQ(empty.message,
              "Failed to delete user: The service's answer is empty (status 200, content type "
              "application/vnd.api+json)");
}

}  // namespace
