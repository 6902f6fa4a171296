/*
 * Exercises the license procedures of the RPC router end to end, with a harness whose server
 * records requests and plays back canned answers. Each test builds its own harness, queues an
 * answer or changes the setup, makes a call, then inspects both the result and what the server
 * received. One table pins the exact request and result of calls that succeed, nested loops run
 * failing answers through a list of procedures, and a last table holds inputs that have to be
 * rejected before any request goes out. The order matters throughout: answers and config must be
 * in place before the call that uses them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/license.hpp"
#include "api/records/license_samples.hpp"
#include "support/positional_input.hpp"
#include "support/procedure_checks.hpp"

namespace {

using nlohmann::json;
using test_support::CannedResponse;
using test_support::json_answer;
using test_support::positional;
using test_support::text_answer;

constexpr auto Query = api::RpcProcedureKind::Query;
constexpr auto Mutation = api::RpcProcedureKind::Mutation;

using test_support::no_content;
using test_support::one;

// One row of the success table: the call to make, the answer to play back, and the request and
// result to expect. Rows are filled by position, so a member added or moved here shifts the
// meaning of the existing rows.
struct SentCase {
    // Doubles as the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    std::string label;
    api::RpcProcedureKind kind;
    std::string name;
    // The shape depends on the procedure: an id is passed bare, update takes an [id, record]
    // array, list takes null or an object of filters, and create takes an object or the same
    // record as a positional array.
    json input;
    // For delete the rows vary this on purpose: no content, a full document and plain text must
    // all lead to the same null result, because a successful answer's body plays no part there.
    CannedResponse answer;
    // What the service must receive.
    std::string method;
    // Compared in its encoded form, without the query. An id has to remain one segment: "a/b?c#d%"
    // is expected as a%2Fb%3Fc%23d%25, and ".." as %2E%2E. In "x/../y" only the slashes are
    // encoded, giving x%2F..%2Fy. An empty id leaves its segment empty, hence "/v1/licenses/" and
    // "/v1/licenses//actions/suspend".
    std::string path;
    // Parameters stand in name order. A page_size without a page number brings page[number]=1
    // along, whereas page_number alone adds no size. An empty filter is still sent, as "product=",
    // a member the procedure does not know, such as "pageSize", is dropped, and a space is written
    // as "+".
    std::string query;  // "" means no "?" at all
    // Compared byte for byte, so key order and spacing count. Absent and null members are left
    // out, but empty or zero values stay: group "", permissions [], max_uses 0 and suspended false
    // all appear. Expiry is rewritten in UTC: 23:59:59+02:00 becomes 21:59:59Z, a fraction of .5
    // becomes .500, and lower-case "t" and "z" are accepted and sent in upper case.
    std::string body;   // "" means no body and no Content-Type
    json result;
};

// Names the case in test output instead of its bytes.
void PrintTo(const SentCase& c, std::ostream* os) {
    *os << c.label;
}

// Carries no state; the harness lives in the test body, so cases can't see each other's requests.
class LicenseProcedureSends : public ::testing::TestWithParam<SentCase> {};

// Checks one row from both ends: first the value handed back to the caller, then the single
// request that the server recorded.
TEST_P(LicenseProcedureSends, ExactRequestAndResult) {
    const auto& c = GetParam();
    test_support::ProcedureHarness h(api::handlers::license_router());
    // Has to be queued before the call, which runs to completion inside h.call.
    h.server.respond(c.answer);
    auto result = h.call(c.kind, c.name, c.input);
    // Must be an ASSERT: the next line dereferences the result, which is only valid on success.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, c.result);

    auto requests = h.server.requests();
    // Exactly one request means no retry and no extra lookup, and it also guards the access to
    // requests[0].
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    // An empty query string alone can't tell "/v1/licenses" from "/v1/licenses?", so the presence
    // of the "?" is checked separately.
    EXPECT_EQ(r.has_query, !c.query.empty());
    EXPECT_EQ(r.query, c.query);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("Accept"), "application/vnd.api+json");
    EXPECT_EQ(r.header("Keygen-Version"), "1.7");
    EXPECT_EQ(r.header("User-Agent"), test_support::kTestUserAgent);
    EXPECT_EQ(r.header("Authorization"), std::string("Bearer ") + test_support::kTestToken);
    // Tests for absence, since a header sent with an empty value would be a different request.
    EXPECT_FALSE(r.has_header("Keygen-Environment"));
    // Holds for the action calls too: suspend, reinstate and renew are POSTs without a body and
    // must not announce a content type.
    if (c.body.empty()) {
        EXPECT_FALSE(r.has_header("Content-Type"));
    } else {
        EXPECT_EQ(r.header("Content-Type"), "application/vnd.api+json");
    }
}

// The standard successful answer, holding the full sample license; rows that use it expect
// full_license_result() unless the procedure returns null.
CannedResponse license_answer() {
    return json_answer(200, one(test_support::full_license_resource()));
}

// The rows pair up around edge cases: null against an empty object for list, an empty record
// against one with set members for update, an object against a positional array for create. In
// "create_everything" the stray "maxMachines": 7 must not override max_machines, so the body has
// to show -1.
INSTANTIATE_TEST_SUITE_P(
    Procedures, LicenseProcedureSends,
    ::testing::Values(
        SentCase{"list_without_input", Query, "list_licenses", nullptr,
                 json_answer(200, {{"data",
                                    json::array({test_support::full_license_resource(),
                                                 test_support::bare_license_resource("lic-2")})}}),
                 "GET", "/v1/licenses", "", "",
                 json::array({test_support::full_license_result(),
                              test_support::bare_license_result("lic-2")})},
        SentCase{"list_empty", Query, "list_licenses", json::object(),
                 json_answer(200, {{"data", json::array()}}), "GET", "/v1/licenses", "", "",
                 json::array()},
        SentCase{"list_filters_in_name_order",
                 Query,
                 "list_licenses",
                 {{"limit", 10}, {"page_number", 2}, {"status", "ACTIVE"}, {"pageSize", 99}},
                 json_answer(200, {{"data", json::array()}}),
                 "GET",
                 "/v1/licenses",
                 "limit=10&page%5Bnumber%5D=2&status=ACTIVE",
                 "",
                 json::array()},
        SentCase{"list_owner_before_user",
                 Query,
                 "list_licenses",
                 {{"user", "u 1"}, {"owner", "o1"}, {"page_size", 20}, {"product", ""}},
                 json_answer(200, {{"data", json::array()}}),
                 "GET",
                 "/v1/licenses",
                 "owner=o1&page%5Bnumber%5D=1&page%5Bsize%5D=20&product=&user=u+1",
                 "",
                 json::array()},
        SentCase{"get", Query, "get_license", "lic-1", license_answer(), "GET",
                 "/v1/licenses/lic-1", "", "", test_support::full_license_result()},
        SentCase{"get_id_is_one_segment", Query, "get_license", "a/b?c#d%", license_answer(), "GET",
                 "/v1/licenses/a%2Fb%3Fc%23d%25", "", "", test_support::full_license_result()},
        SentCase{"get_dot_dot_is_no_dot_segment", Query, "get_license", "..", license_answer(),
                 "GET", "/v1/licenses/%2E%2E", "", "", test_support::full_license_result()},
        SentCase{"get_empty_id_stays_a_segment", Query, "get_license", "", license_answer(), "GET",
                 "/v1/licenses/", "", "", test_support::full_license_result()},
        SentCase{"action_on_empty_id", Mutation, "suspend_license", "", license_answer(), "POST",
                 "/v1/licenses//actions/suspend", "", "", test_support::full_license_result()},
        SentCase{
            "create_policy_only",
            Mutation,
            "create_license",
            {{"policy", "pol-1"}},
            license_answer(),
            "POST",
            "/v1/licenses",
            "",
            R"({"data":{"attributes":{},"relationships":{"policy":{"data":{"id":"pol-1","type":"policies"}}},"type":"licenses"}})",
            test_support::full_license_result()},
        SentCase{"create_everything", Mutation, "create_license",
                 json::parse(R"({"policy": "pol-1", "owner": "usr-1", "group": "", "name": "N",
                     "key": "K", "expiry": "2025-12-31T23:59:59+02:00", "max_machines": -1,
                     "max_cores": 8, "max_uses": 0, "max_processes": 4, "max_users": 2,
                     "protected": true, "suspended": false, "permissions": [],
                     "metadata": {"b": [1], "a": {"z": 1, "y": 2}}, "maxMachines": 7})"),
                 license_answer(), "POST", "/v1/licenses", "",
                 R"({"data":{"attributes":{"expiry":"2025-12-31T21:59:59Z","key":"K","maxCores":8,"maxMachines":-1,"maxProcesses":4,"maxUsers":2,"maxUses":0,"metadata":{"a":{"y":2,"z":1},"b":[1]},"name":"N","permissions":[],"protected":true,"suspended":false},"relationships":{"group":{"data":{"id":"","type":"groups"}},"owner":{"data":{"id":"usr-1","type":"users"}},"policy":{"data":{"id":"pol-1","type":"policies"}}},"type":"licenses"}})",
                 test_support::full_license_result()},
        SentCase{
            "create_array_form", Mutation, "create_license",
            positional<api::records::CreateLicenseRequestDto>(
                {{"policy", "pol-1"}, {"name", "N"}, {"expiry", "2025-12-31T23:59:59.5Z"}}),
            license_answer(), "POST", "/v1/licenses", "",
            R"({"data":{"attributes":{"expiry":"2025-12-31T23:59:59.500Z","name":"N"},"relationships":{"policy":{"data":{"id":"pol-1","type":"policies"}}},"type":"licenses"}})",
            test_support::full_license_result()},
        SentCase{"update_empty", Mutation, "update_license", json::array({"lic-1", json::object()}),
                 license_answer(), "PATCH", "/v1/licenses/lic-1", "",
                 R"({"data":{"attributes":{},"type":"licenses"}})",
                 test_support::full_license_result()},
        SentCase{"update_set_members_only", Mutation, "update_license",
                 json::parse(R"(["lic-1", {"max_machines": null, "name": "N", "max_users": 3,
                     "expiry": "2025-12-31t23:59:59z", "suspended": true, "metadata": {}}])"),
                 license_answer(), "PATCH", "/v1/licenses/lic-1", "",
                 R"({"data":{"attributes":{"expiry":"2025-12-31T23:59:59Z","maxUsers":3,"metadata":{},"name":"N","suspended":true},"type":"licenses"}})",
                 test_support::full_license_result()},
        SentCase{"delete_no_content", Mutation, "delete_license", "lic-1", no_content(), "DELETE",
                 "/v1/licenses/lic-1", "", "", nullptr},
        SentCase{"delete_with_document", Mutation, "delete_license", "lic-1", license_answer(),
                 "DELETE", "/v1/licenses/lic-1", "", "", nullptr},
        SentCase{"delete_answer_not_read", Mutation, "delete_license", "lic-1",
                 text_answer(200, "ok", "text/plain"), "DELETE", "/v1/licenses/lic-1", "", "",
                 nullptr},
        SentCase{"suspend", Mutation, "suspend_license", "lic-1", license_answer(), "POST",
                 "/v1/licenses/lic-1/actions/suspend", "", "", test_support::full_license_result()},
        SentCase{"reinstate", Mutation, "reinstate_license", "lic-1", license_answer(), "POST",
                 "/v1/licenses/lic-1/actions/reinstate", "", "",
                 test_support::full_license_result()},
        SentCase{"renew", Mutation, "renew_license", "lic-1", license_answer(), "POST",
                 "/v1/licenses/lic-1/actions/renew", "", "", test_support::full_license_result()},
        SentCase{"action_on_slashed_id", Mutation, "renew_license", "x/../y", license_answer(),
                 "POST", "/v1/licenses/x%2F..%2Fy/actions/renew", "", "",
                 test_support::full_license_result()},
        SentCase{"revoke", Mutation, "revoke_license", "lic-1", no_content(), "DELETE",
                 "/v1/licenses/lic-1/actions/revoke", "", "", nullptr}),
    [](const auto& info) { return info.param.label; });

// --- failures -------------------------------------------------------------------------------

struct Procedure {
    // Joined with the failure's label in the trace, for example "list/not_found".
    std::string label;
    api::RpcProcedureKind kind;
    std::string name;
    // A valid input, so that a failure can only come from the answer or the connection and not
    // from decoding the arguments.
    json input;
    // The text that has to open the procedure's error messages, followed by ": " and the detail.
    std::string context;
    // False for delete and revoke: they ignore the body of a successful answer, so a malformed one
    // is no failure for them and those cases are left out.
    bool reads_answer;
    std::string envelope;
};

// Built once on first use and kept for the life of the program, so the returned reference stays
// valid. A procedure gets the failure checks below only through an entry here.
const std::vector<Procedure>& license_procedures() {
    static const std::vector<Procedure> all{
        {"list", Query, "list_licenses", nullptr, "Failed to fetch licenses", true,
         "LicenseListEnvelope"},
        {"get", Query, "get_license", "lic-1", "Failed to fetch license", true,
         "LicenseResponseEnvelope"},
        {"create",
         Mutation,
         "create_license",
         {{"policy", "pol-1"}},
         "Failed to create license",
         true,
         "LicenseResponseEnvelope"},
        {"update", Mutation, "update_license", json::array({"lic-1", json::object()}),
         "Failed to update license", true, "LicenseResponseEnvelope"},
        {"delete", Mutation, "delete_license", "lic-1", "Failed to delete license", false, ""},
        {"suspend", Mutation, "suspend_license", "lic-1", "Failed to suspend license", true,
         "LicenseResponseEnvelope"},
        {"reinstate", Mutation, "reinstate_license", "lic-1", "Failed to reinstate license", true,
         "LicenseResponseEnvelope"},
        {"renew", Mutation, "renew_license", "lic-1", "Failed to renew license", true,
         "LicenseResponseEnvelope"},
        {"revoke", Mutation, "revoke_license", "lic-1", "Failed to revoke license", false, ""},
    };
    return all;
}

// An answer the service might give, with the error code and message that have to come out of it.
struct Failure {
    std::string label;
    CannedResponse answer;
    api::RpcErrorCode code;
    std::string detail;  // follows "<context>: "
};

// Builds the failures that apply to one procedure: eight that hold for all the listed ones, plus
// four unusable success answers for those that read the body.
std::vector<Failure> failures_for(const Procedure& p) {
    // TOKEN_INVALID leads to Unauthorized only together with status 401; with 422 it is an
    // ordinary BadRequest. Without a usable errors list the message falls back to the status text
    // and the body, where an empty body shows as null and 499, having no known text, as "Unknown
    // error". A non-empty body that is not JSON, like the 503 page, is an InternalServerError
    // instead. In the JSON literals the extra pair of braces around an error makes "errors" an
    // array with one object.
    std::vector<Failure> out{
        {"not_found",
         json_answer(404, {{"errors",
                            {{{"title", "Not found"},
                              {"detail", "The requested resource was not found"},
                              {"code", "NOT_FOUND"}}}}}),
         api::RpcErrorCode::BadRequest, "API Error 404: The requested resource was not found"},
        {"refused",
         json_answer(422, {{"errors", {{{"detail", "is invalid"}, {"code", "TOKEN_INVALID"}}}}}),
         api::RpcErrorCode::BadRequest, "API Error 422: is invalid"},
        {"not_found_empty", text_answer(404, ""), api::RpcErrorCode::BadRequest,
         "API Error 404: Not Found (body: null)"},
        {"unauthorized_no_errors", json_answer(401, json::object()), api::RpcErrorCode::BadRequest,
         "API Error 401: Unauthorized (body: {})"},
        {"unknown_status", text_answer(499, ""), api::RpcErrorCode::BadRequest,
         "API Error 499: Unknown error (body: null)"},
        {"server_error_page", text_answer(503, "<html>down</html>", "text/html"),
         api::RpcErrorCode::InternalServerError,
         "The service's answer is not JSON (status 503, content type text/html)"},
        {"token_refused",
         json_answer(401, {{"errors",
                            {{{"title", "Unauthorized"},
                              {"detail", "You must be authenticated to complete the request"},
                              {"code", "TOKEN_INVALID"}}}}}),
         api::RpcErrorCode::Unauthorized,
         "The account's API token was refused (TOKEN_INVALID): You must be authenticated to "
         "complete the request"},
        {"detail_not_a_string", json_answer(500, {{"errors", {{{"detail", 5}}}}}),
         api::RpcErrorCode::BadRequest,
         R"(API Error 500 Internal Server Error: Unknown error (body: {"errors":[{"detail":5}]}))"},
    };
    // The answers below all have status 200, so only a procedure that looks at the body can fail
    // on them.
    if (p.reads_answer) {
        out.push_back({"success_not_json", text_answer(200, "ok", "text/plain"),
                       api::RpcErrorCode::InternalServerError,
                       "The service's answer is not JSON (status 200, content type text/plain)"});
        // 10 << 20 is 10,485,760, so the page is a little over 10 MiB. The expected message still
        // holds just the status and content type, none of the page.
        out.push_back({"success_big_page",
                       text_answer(200, "<html>" + std::string(10 << 20, 'x'), "text/html"),
                       api::RpcErrorCode::InternalServerError,
                       "The service's answer is not JSON (status 200, content type text/html)"});
        // The content type promises JSON but the text stops inside a string. The wording therefore
        // differs from the cases above: "not valid JSON" instead of "not JSON".
        out.push_back(
            {"success_cut_short",
             text_answer(200, R"({"data":[{"id":"lic-1","type":"lic)", "application/vnd.api+json"),
             api::RpcErrorCode::InternalServerError,
             "The service's answer is not valid JSON (status 200, content type "
             "application/vnd.api+json)"});
        // Well-formed JSON of the wrong shape: it passes parsing and fails on decoding, so the
        // message names the missing member.
        out.push_back({"success_without_data", json_answer(200, {{"meta", 1}}),
                       api::RpcErrorCode::InternalServerError, "JSON error: missing field `data`"});
    }
    return out;
}

// Crosses both lists: seven procedures that read the answer with twelve failures each and two that
// don't with eight, which makes 100 combinations. An unexpected success ends the whole test at
// that point, since ASSERT_FALSE returns from it.
TEST(LicenseProcedureFailures, EveryProcedureMapsEveryFailureUnderItsContext) {
    for (const auto& p : license_procedures()) {
        for (const auto& f : failures_for(p)) {
            SCOPED_TRACE(p.label + "/" + f.label);
            // A new harness for each combination keeps the request count below at one.
            test_support::ProcedureHarness h(api::handlers::license_router());
            h.server.respond(f.answer);
            auto result = h.call(p.kind, p.name, p.input);
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, f.code);
            // The whole message is compared. For "get" with "not_found_empty" it is "Failed to
            // fetch license: API Error 404: Not Found (body: null)".
            EXPECT_EQ(result.error().message, p.context + ": " + f.detail);
            // A failed call must not be repeated, not even after a 503.
            EXPECT_EQ(h.server.requests().size(), 1u);
        }
    }
}

// Covers the case where no answer arrives at all, which has to be reported as an internal error
// under the same context as a bad answer.
TEST(LicenseProcedureFailures, ConnectionRefusedIsAnHttpClientError) {
    for (const auto& p : license_procedures()) {
        SCOPED_TRACE(p.label);
        test_support::ProcedureHarness h(api::handlers::license_router());
        h.refuse_connections();
        auto result = h.call(p.kind, p.name, p.input);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, api::RpcErrorCode::InternalServerError);
        // rfind with position 0 matches only at the start, so this is a prefix test. The rest of
        // the text describes the connection error and is left open.
        EXPECT_EQ(result.error().message.rfind(p.context + ": HTTP client error: ", 0), 0u)
            << result.error().message;
        // The token is part of the request that failed, and the message goes back to the caller,
        // so it must not appear there.
        EXPECT_EQ(result.error().message.find(test_support::kTestToken), std::string::npos);
    }
}

// Shows that a config without a token still sends the request, just with no Authorization header.
TEST(LicenseProcedureFailures, AnswerWithoutCredentialsHasNoAuthorization) {
    test_support::ProcedureHarness h(api::handlers::license_router());
    auto config = test_support::config_for(h.server.base_url());
    config.token.reset();
    // Set so that the test would notice if the license key were used in place of the missing
    // token.
    config.license_key = "LK-never-sent";
    // Replaces the harness's own settings, so it has to come after the harness is built and before
    // the query.
    ASSERT_TRUE(keygen::install_config(config));
    h.server.respond(json_answer(200, {{"data", json::array()}}));
    ASSERT_TRUE(h.query("list_licenses", nullptr));
    ASSERT_EQ(h.server.requests().size(), 1u);
    EXPECT_FALSE(h.server.requests()[0].has_header("Authorization"));
}

// A line break inside a header value would end that header and start another one, so the call has
// to fail before anything reaches the server.
TEST(LicenseProcedureFailures, ForbiddenHeaderByteSendsNothing) {
    test_support::ProcedureHarness h(api::handlers::license_router());
    auto config = test_support::config_for(h.server.base_url());
    // Sent unchecked, the part after the newline would read as a header of its own named
    // "Injected".
    config.token = keygen::Token("tok\nInjected: 1");
    ASSERT_TRUE(keygen::install_config(config));
    auto result = h.query("get_license", "lic-1");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, api::RpcErrorCode::InternalServerError);
    EXPECT_EQ(result.error().message.rfind("Failed to fetch license: Invalid header value: ", 0),
              0u);
    // The message may say that the value is invalid but must not repeat it, as the value is the
    // token.
    EXPECT_EQ(result.error().message.find("Injected"), std::string::npos);
    EXPECT_TRUE(h.server.requests().empty());
}

// --- inputs refused before anything is sent ----------------------------------------------------

struct RefusedCase {
    std::string label;
    api::RpcProcedureKind kind;
    std::string name;
    json input;
    // Compared as a whole: unlike the failures above, these messages carry no "Failed to ..."
    // context in front.
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

class LicenseInputRefused : public ::testing::TestWithParam<RefusedCase> {};

// No answer is queued here; the empty request list proves that the input is checked before the
// network is used.
TEST_P(LicenseInputRefused, AnswersBadRequestAndSendsNothing) {
    const auto& c = GetParam();
    test_support::ProcedureHarness h(api::handlers::license_router());
    auto result = h.call(c.kind, c.name, c.input);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, api::RpcErrorCode::BadRequest);
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_TRUE(h.server.requests().empty());
}

// The same text for each wrong shape or type, so it does not tell the caller which member was at
// fault.
constexpr const char* kUndecodable = "error deserializing procedure arguments";
// Create and update word the same mistake differently, "datetime" here and "expiry date" below, so
// the two constants can't be merged.
constexpr const char* kCreateExpiry =
    "Invalid datetime format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";
constexpr const char* kUpdateExpiry =
    "Invalid expiry date format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";

// Collects 36 rows: 20 written out, two positional arrays of the wrong length, and seven bad
// expiry texts tried on both create and update.
std::vector<RefusedCase> refused_cases() {
    // The machine limits sit one step outside the 32-bit signed range of -2147483648 to
    // 2147483647. Floats are refused even when whole, as 5.0 and 20.0 show. Null is refused as an
    // id, a policy, a create record and an update record, although list accepts it as its whole
    // input.
    std::vector<RefusedCase> out{
        {"get_number", Query, "get_license", 42, kUndecodable},
        {"get_null", Query, "get_license", nullptr, kUndecodable},
        {"list_string_limit", Query, "list_licenses", {{"limit", "20"}}, kUndecodable},
        {"list_float_limit", Query, "list_licenses", {{"limit", 20.0}}, kUndecodable},
        {"list_string", Query, "list_licenses", "all", kUndecodable},
        {"create_without_policy", Mutation, "create_license", {{"name", "x"}}, kUndecodable},
        {"create_null_policy", Mutation, "create_license", {{"policy", nullptr}}, kUndecodable},
        {"create_number_policy", Mutation, "create_license", {{"policy", 5}}, kUndecodable},
        {"create_limit_too_big",
         Mutation,
         "create_license",
         {{"policy", "p"}, {"max_machines", 2147483648LL}},
         kUndecodable},
        {"create_limit_too_small",
         Mutation,
         "create_license",
         {{"policy", "p"}, {"max_machines", -2147483649LL}},
         kUndecodable},
        {"create_limit_float",
         Mutation,
         "create_license",
         {{"policy", "p"}, {"max_machines", 5.0}},
         kUndecodable},
        {"create_permissions_not_strings",
         Mutation,
         "create_license",
         {{"policy", "p"}, {"permissions", {1}}},
         kUndecodable},
        {"create_metadata_array",
         Mutation,
         "create_license",
         {{"policy", "p"}, {"metadata", json::array()}},
         kUndecodable},
        {"create_null", Mutation, "create_license", nullptr, kUndecodable},
        {"update_one_element", Mutation, "update_license", json::array({"lic-1"}), kUndecodable},
        {"update_three_elements", Mutation, "update_license",
         json::array({"lic-1", json::object(), 1}), kUndecodable},
        {"update_number_id", Mutation, "update_license", json::array({1, json::object()}),
         kUndecodable},
        {"update_object", Mutation, "update_license", {{"id", "lic-1"}}, kUndecodable},
        {"update_null_record", Mutation, "update_license", json::array({"lic-1", nullptr}),
         kUndecodable},
        {"revoke_object", Mutation, "revoke_license", json::object(), kUndecodable},
    };
    // Starts from a valid positional record and changes only its length, so the length is the one
    // thing that can be wrong.
    json create_short = positional<api::records::CreateLicenseRequestDto>({{"policy", "p"}});
    create_short.erase(create_short.size() - 1);
    json create_long = positional<api::records::CreateLicenseRequestDto>({{"policy", "p"}});
    // Even a surplus null is refused; the element count has to match exactly.
    create_long.push_back(nullptr);
    out.push_back(
        {"create_array_one_short", Mutation, "create_license", create_short, kUndecodable});
    out.push_back({"create_array_one_long", Mutation, "create_license", create_long, kUndecodable});
    // Each text misses RFC 3339 in its own way: field order, missing time, missing seconds, a day
    // not in the calendar, an offset hour above 23, text after the end. The empty string is
    // refused as well and does not count as "no expiry".
    const std::pair<const char*, const char*> expiries[] = {
        {"day_first", "31.12.2025"},
        {"date_only", "2025-12-31"},
        {"no_seconds", "2025-12-31T23:59Z"},
        {"no_such_day", "2025-02-30T00:00:00Z"},
        {"offset_of_24_hours", "2025-12-31T23:59:59+24:00"},
        {"trailing_text", "2025-12-31T23:59:59Zjunk"},
        {"empty", ""},
    };
    // Each text yields two rows with distinct labels, such as "create_expiry_day_first" and
    // "update_expiry_day_first".
    for (const auto& [what, expiry] : expiries) {
        out.push_back({std::string("create_expiry_") + what,
                       Mutation,
                       "create_license",
                       {{"policy", "p"}, {"expiry", expiry}},
                       kCreateExpiry});
        out.push_back({std::string("update_expiry_") + what, Mutation, "update_license",
                       json::array({"lic-1", {{"expiry", expiry}}}), kUpdateExpiry});
    }
    return out;
}

// ValuesIn copies the rows, so passing the temporary vector is fine.
INSTANTIATE_TEST_SUITE_P(Inputs, LicenseInputRefused, ::testing::ValuesIn(refused_cases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
