/*
 * Calls the machine procedures of the machine and license routers through a harness whose fake
 * HTTP server plays back canned answers, then compares the requests it recorded and the result or
 * error that came back. Three tables carry the cases: calls that succeed, with their exact
 * requests; steps crossed with the failures the service can answer; and inputs refused before any
 * request. Each case or pair builds its own harness, so recorded requests never mix. Answers are
 * queued before the call, because the call makes its HTTP requests before it returns. A separate
 * test switches accounts between the two requests of one procedure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/machine.hpp"
#include "api/records/machine_samples.hpp"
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
// Builds the body of a list answer: `data` is an array whatever the count, so many({}) gives
// {"data":[]}. Converting the vector with json(...) in parentheses makes an array of it; a braced
// list could be read as an object when its elements look like key and value pairs.
json many(std::vector<json> resources) {
    return {{"data", json(std::move(resources))}};
}

// The full resource is the default for cases that need just some readable machine. Where a
// procedure gets two answers, passing a different resource for one of them shows which of the two
// the result or the next request was taken from.
CannedResponse machine_answer(const json& resource = test_support::full_machine_resource()) {
    return json_answer(200, one(resource));
}
// A procedure name alone does not pick the procedure: both routers have a deactivate_machine, the
// machine one taking a plain id and the license one a pair of license id and machine id.
enum class Module { Machine, License };

// Whatever is not Machine gets the license router, so a further Module value needs its own branch
// here or its cases would run against the wrong procedures.
api::RpcRouter router_of(Module m) {
    return m == Module::Machine ? api::handlers::machine_router() : api::handlers::license_router();
}

// One request as the server should have recorded it. Texts are compared exactly, so a body has to
// be written as the client dumps it: no spaces, and object keys in alphabetical order, which is
// how nlohmann::json keeps them. An input metadata of {"b": 1, "a": null} is therefore expected as
// {"a":null,"b":1}.
struct Expected {
    std::string method;
    // Still in its encoded form: an id is sent as one path segment, so "../licenses?x" becomes
    // "..%2Flicenses%3Fx" and can neither leave /v1/machines/ nor start a query.
    std::string path;
    // Encoded as a form: a space becomes "+", brackets become %5B and %5D, and quotes become %22.
    // The name "n n" is thus expected as name=n+n.
    std::string query;  // "" means no "?" at all
    std::string body;   // "" means no body
};

// One successful call. `answers` and `requests` run in parallel: the first answer is given to the
// first request, the second to the second, so a procedure that fetches before it changes needs two
// of both.
struct SentCase {
    std::string label;
    Module module;
    api::RpcProcedureKind kind;
    std::string name;
    // Arguments as the caller passes them: null, a string, an object by field name, or an array by
    // position. Unknown object keys are dropped, as list_paging shows with pageSize next to
    // page_size.
    json input;
    std::vector<CannedResponse> answers;
    std::vector<Expected> requests;
    // Compared as a whole JSON value; nullptr stands for a JSON null, the result of a
    // deactivation.
    json result;
};

// Names the case in test output instead of its bytes.
void PrintTo(const SentCase& c, std::ostream* os) {
    *os << c.label;
}

// Holds no state: the harness is built in the test body because the router depends on the
// parameter.
class MachineProcedureSends : public ::testing::TestWithParam<SentCase> {};

// Checks the result first and then each recorded request, headers included, so a request that is
// extra, missing or out of order fails even when the result is right.
TEST_P(MachineProcedureSends, ExactRequestsAndResult) {
    const auto& c = GetParam();
    test_support::ProcedureHarness h(router_of(c.module));
    h.server.respond_sequence(c.answers);
    auto result = h.call(c.kind, c.name, c.input);
    // Has to be fatal, since the next line dereferences the result.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, c.result);

    auto requests = h.server.requests();
    // Also fatal: the loop indexes c.requests by the position in the recorded list, which would
    // run past its end if more requests were sent than expected.
    ASSERT_EQ(requests.size(), c.requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Adds the request's position to a failure message, which tells the fetch (0) from the
        // change (1).
        SCOPED_TRACE(i);
        const auto& r = requests[i];
        const auto& e = c.requests[i];
        EXPECT_EQ(r.method, e.method);
        EXPECT_EQ(r.path, e.path);
        // Checked apart from the text, because a path ending in a bare "?" has an empty query text
        // too.
        EXPECT_EQ(r.has_query, !e.query.empty());
        EXPECT_EQ(r.query, e.query);
        EXPECT_EQ(r.body, e.body);
        EXPECT_EQ(r.header("Accept"), "application/vnd.api+json");
        EXPECT_EQ(r.header("Keygen-Version"), "1.7");
        EXPECT_EQ(r.header("User-Agent"), test_support::kTestUserAgent);
        EXPECT_EQ(r.header("Authorization"), std::string("Bearer ") + test_support::kTestToken);
        // The client's conventions: a Content-Type goes with any parameters, a GET query too.
        EXPECT_EQ(r.has_header("Content-Type"), !e.body.empty() || !e.query.empty());
    }
}

// Shared by create_machine and activate_machine, which should send the same body for the same
// fingerprint and license. The inputs of both cases carry something extra, licenseId in one and
// metadata in the other, and neither may show up here.
const std::string kCreateBody =
    R"({"data":{"attributes":{"fingerprint":"fp-1"},"relationships":{"license":{"data":{"id":"lic-1","type":"licenses"}}},"type":"machines"}})";

// In list_every_filter_in_order the query follows a fixed order, not the input's; metadata keys
// are sorted and their values written as JSON, so "prod" keeps its quotes and 2 has none. A
// page_size of 0 is still sent, and 4294967295 is the largest limit that fits 32 unsigned bits. In
// update_acts_on_fetched_id the fetch of alias-1 answers with mach-7, and the PATCH goes to
// mach-7; the null cores is left out while the empty metadata is sent. The labels become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Procedures, MachineProcedureSends,
    ::testing::Values(
        SentCase{"list_without_input",
                 Module::Machine,
                 Query,
                 "list_machines",
                 nullptr,
                 {json_answer(200, many({test_support::full_machine_resource(),
                                         test_support::bare_machine_resource("m-2"),
                                         test_support::bare_machine_resource("m-3", "DEAD")}))},
                 {{"GET", "/v1/machines", "", ""}},
                 json::array({test_support::full_machine_result(),
                              test_support::bare_machine_result("m-2"),
                              test_support::bare_machine_result("m-3", "DEAD")})},
        SentCase{"list_empty_record",
                 Module::Machine,
                 Query,
                 "list_machines",
                 json::object(),
                 {json_answer(200, many({}))},
                 {{"GET", "/v1/machines", "", ""}},
                 json::array()},
        SentCase{"list_paging",
                 Module::Machine,
                 Query,
                 "list_machines",
                 {{"license", "L"}, {"page_number", 1}, {"page_size", 20}, {"pageSize", 5}},
                 {json_answer(200, many({}))},
                 {{"GET", "/v1/machines", "license=L&page%5Bnumber%5D=1&page%5Bsize%5D=20", ""}},
                 json::array()},
        SentCase{"list_every_filter_in_order",
                 Module::Machine,
                 Query,
                 "list_machines",
                 json::parse(R"({"limit": 4294967295, "page_size": 0, "page_number": 3,
                     "license": "l", "user": "u", "platform": "p", "name": "n n",
                     "fingerprint": "f", "ip": "1.2.3.4", "hostname": "h", "product": "pr",
                     "owner": "o", "group": "g", "metadata": {"tier": 2, "env": "prod"}})"),
                 {json_answer(200, many({}))},
                 {{"GET", "/v1/machines",
                   "license=l&user=u&platform=p&name=n+n&fingerprint=f&ip=1.2.3.4&hostname=h&"
                   "product=pr&owner=o&group=g&metadata%5Benv%5D=%22prod%22&metadata%5Btier%5D=2&"
                   "page%5Bnumber%5D=3&page%5Bsize%5D=0&limit=4294967295",
                   ""}},
                 json::array()},
        SentCase{"get",
                 Module::Machine,
                 Query,
                 "get_machine",
                 "mach-1",
                 {machine_answer()},
                 {{"GET", "/v1/machines/mach-1", "", ""}},
                 test_support::full_machine_result()},
        SentCase{"get_id_is_one_segment",
                 Module::Machine,
                 Query,
                 "get_machine",
                 "../licenses?x",
                 {machine_answer()},
                 {{"GET", "/v1/machines/..%2Flicenses%3Fx", "", ""}},
                 test_support::full_machine_result()},
        SentCase{"create_required_only",
                 Module::Machine,
                 Mutation,
                 "create_machine",
                 {{"fingerprint", "fp-1"}, {"license_id", "lic-1"}, {"licenseId", "x"}},
                 {machine_answer()},
                 {{"POST", "/v1/machines", "", kCreateBody}},
                 test_support::full_machine_result()},
        SentCase{
            "create_array_form",
            Module::Machine,
            Mutation,
            "create_machine",
            positional<api::records::CreateMachineRequestDto>(
                {{"fingerprint", "fp-1"},
                 {"name", "N"},
                 {"platform", "linux"},
                 {"hostname", "h"},
                 {"ip", "10.0.0.1"},
                 {"cores", -1},
                 {"metadata", json::parse(R"({"b": 1, "a": null})")},
                 {"license_id", "lic-1"}}),
            {machine_answer()},
            {{"POST", "/v1/machines", "",
              R"({"data":{"attributes":{"cores":-1,"fingerprint":"fp-1","hostname":"h","ip":"10.0.0.1","metadata":{"a":null,"b":1},"name":"N","platform":"linux"},"relationships":{"license":{"data":{"id":"lic-1","type":"licenses"}}},"type":"machines"}})"}},
            test_support::full_machine_result()},
        SentCase{"update_acts_on_fetched_id",
                 Module::Machine,
                 Mutation,
                 "update_machine",
                 json::parse(R"(["alias-1", {"name": "N", "cores": null, "metadata": {}}])"),
                 {machine_answer(test_support::bare_machine_resource("mach-7")), machine_answer()},
                 {{"GET", "/v1/machines/alias-1", "", ""},
                  {"PATCH", "/v1/machines/mach-7", "",
                   R"({"data":{"attributes":{"metadata":{},"name":"N"},"type":"machines"}})"}},
                 test_support::full_machine_result()},
        SentCase{"update_empty",
                 Module::Machine,
                 Mutation,
                 "update_machine",
                 json::array({"mach-1", json::object()}),
                 {machine_answer(), machine_answer()},
                 {{"GET", "/v1/machines/mach-1", "", ""},
                  {"PATCH", "/v1/machines/mach-1", "",
                   R"({"data":{"attributes":{},"type":"machines"}})"}},
                 test_support::full_machine_result()},
        SentCase{
            "deactivate",
            Module::Machine,
            Mutation,
            "deactivate_machine",
            "mach-1",
            {machine_answer(), no_content()},
            {{"GET", "/v1/machines/mach-1", "", ""}, {"DELETE", "/v1/machines/mach-1", "", ""}},
            nullptr},
        SentCase{"reset_returns_reset_answer",
                 Module::Machine,
                 Mutation,
                 "reset_machine_heartbeat",
                 "mach-1",
                 {machine_answer(), machine_answer(test_support::bare_machine_resource("mach-1"))},
                 {{"GET", "/v1/machines/mach-1", "", ""},
                  {"POST", "/v1/machines/mach-1/actions/reset", "", ""}},
                 test_support::bare_machine_result("mach-1")},
        SentCase{"license_machines",
                 Module::License,
                 Query,
                 "get_license_machines",
                 "lic 1",
                 {json_answer(200, many({test_support::full_machine_resource()}))},
                 {{"GET", "/v1/machines", "license=lic+1&limit=100", ""}},
                 json::array({test_support::full_machine_result()})},
        SentCase{"license_machines_none",
                 Module::License,
                 Query,
                 "get_license_machines",
                 "lic-1",
                 {json_answer(200, many({}))},
                 {{"GET", "/v1/machines", "license=lic-1&limit=100", ""}},
                 json::array()},
        SentCase{"activate_never_sends_metadata",
                 Module::License,
                 Mutation,
                 "activate_machine",
                 {{"license_id", "lic-1"}, {"fingerprint", "fp-1"}, {"metadata", {{"a", 1}}}},
                 {machine_answer()},
                 {{"POST", "/v1/machines", "", kCreateBody}},
                 test_support::full_machine_result()},
        SentCase{
            "activate_array_form",
            Module::License,
            Mutation,
            "activate_machine",
            positional<api::records::ActivateMachineRequest>(
                {{"license_id", "lic-1"}, {"fingerprint", "fp-1"}, {"name", "N"}, {"cores", 4}}),
            {machine_answer()},
            {{"POST", "/v1/machines", "",
              R"({"data":{"attributes":{"cores":4,"fingerprint":"fp-1","name":"N"},"relationships":{"license":{"data":{"id":"lic-1","type":"licenses"}}},"type":"machines"}})"}},
            test_support::full_machine_result()},
        SentCase{
            "license_deactivate",
            Module::License,
            Mutation,
            "deactivate_machine",
            json::array({"lic-1", "mach-1"}),
            {machine_answer(), no_content()},
            {{"GET", "/v1/machines/mach-1", "", ""}, {"DELETE", "/v1/machines/mach-1", "", ""}},
            nullptr},
        SentCase{
            "license_deactivate_other_license",
            Module::License,
            Mutation,
            "deactivate_machine",
            json::array({"lic-1", "mach-1"}),
            {machine_answer(test_support::full_machine_resource("mach-1", "lic-2")), no_content()},
            {{"GET", "/v1/machines/mach-1", "", ""}, {"DELETE", "/v1/machines/mach-1", "", ""}},
            nullptr}),
    [](const auto& info) { return info.param.label; });

// --- failures -------------------------------------------------------------------------------

struct Step {
    std::string label;
    Module module;
    api::RpcProcedureKind kind;
    std::string name;
    json input;
    // Its length decides which request fails: empty makes the first one fail, and a single machine
    // answer lets the fetch pass so that the change fails.
    std::vector<CannedResponse> before;  // answers of the steps that succeed first
    // Opens the error message, followed by ": " and the failure's detail. The fetch and the change
    // of one procedure have different contexts, which tells the caller how far the call got.
    std::string context;
    // False for the change of a deactivation, where a JSON answer without `data` is not expected
    // to be an error. An answer that is not JSON is still expected to fail there.
    bool reads_answer;
};

// Lists each request of each procedure as a step of its own. A procedure that fetches first
// appears twice with the same input, once as the fetch with no earlier answers and once as the
// change with the fetch already answered. A new procedure added here is run against the whole
// failure list without further code.
std::vector<Step> steps() {
    // License id first, machine id second; the fetch asks for the second, /v1/machines/mach-1.
    const json pair = json::array({"lic-1", "mach-1"});
    return {
        {"list",
         Module::Machine,
         Query,
         "list_machines",
         nullptr,
         {},
         "Failed to fetch machines",
         true},
        {"get",
         Module::Machine,
         Query,
         "get_machine",
         "mach-1",
         {},
         "Failed to fetch machine",
         true},
        {"create",
         Module::Machine,
         Mutation,
         "create_machine",
         {{"fingerprint", "fp-1"}, {"license_id", "lic-1"}},
         {},
         "Failed to create machine",
         true},
        {"update_fetch",
         Module::Machine,
         Mutation,
         "update_machine",
         json::array({"mach-1", json::object()}),
         {},
         "Failed to find machine",
         true},
        {"update_change",
         Module::Machine,
         Mutation,
         "update_machine",
         json::array({"mach-1", json::object()}),
         {machine_answer()},
         "Failed to update machine",
         true},
        {"deactivate_fetch",
         Module::Machine,
         Mutation,
         "deactivate_machine",
         "mach-1",
         {},
         "Failed to find machine",
         true},
        {"deactivate_change",
         Module::Machine,
         Mutation,
         "deactivate_machine",
         "mach-1",
         {machine_answer()},
         "Failed to deactivate machine",
         false},
        {"reset_fetch",
         Module::Machine,
         Mutation,
         "reset_machine_heartbeat",
         "mach-1",
         {},
         "Failed to find machine",
         true},
        {"reset_change",
         Module::Machine,
         Mutation,
         "reset_machine_heartbeat",
         "mach-1",
         {machine_answer()},
         "Failed to reset machine heartbeat",
         true},
        {"license_machines",
         Module::License,
         Query,
         "get_license_machines",
         "lic-1",
         {},
         "Failed to fetch machines",
         true},
        {"activate",
         Module::License,
         Mutation,
         "activate_machine",
         {{"license_id", "lic-1"}, {"fingerprint", "fp-1"}},
         {},
         "Failed to activate machine",
         true},
        {"license_deactivate_fetch",
         Module::License,
         Mutation,
         "deactivate_machine",
         pair,
         {},
         "Failed to find machine",
         true},
        {"license_deactivate_change",
         Module::License,
         Mutation,
         "deactivate_machine",
         pair,
         {machine_answer()},
         "Failed to deactivate machine",
         false},
    };
}

// One bad answer and the error it should turn into, independent of the step that receives it.
struct Failure {
    std::string label;
    CannedResponse answer;
    // The code the caller sees, which need not match the HTTP status: one 422 below maps to
    // BadRequest and another to InternalServerError, depending on the service's error code.
    api::RpcErrorCode code;
    std::string detail;  // follows "<context>: "; a prefix when prefix_only
    bool prefix_only = false;
};

// Returns the failures that apply to the given step; just the last one depends on it.
std::vector<Failure> failures_for(const Step& s) {
    // A recognised service code replaces the service's own words: FINGERPRINT_TAKEN reads "Machine
    // already activated" and "has already been taken" is dropped. Other codes keep both parts, as
    // in "API Error VALUE_INVALID: must be a string". When `errors` is empty there is nothing to
    // quote, so the status line and the raw body are given instead. An answer that is not JSON is
    // reported by status and content type without its body, and this holds for status 200 as well
    // as 502.
    std::vector<Failure> out{
        {"not_found",
         json_answer(404, {{"errors",
                            {{{"title", "Not found"},
                              {"detail", "The requested machine 'mach-1' was not found"},
                              {"code", "NOT_FOUND"}}}}}),
         api::RpcErrorCode::NotFound,
         "Resource not found NOT_FOUND: The requested machine 'mach-1' was not found"},
        {"refused_known_code",
         json_answer(
             422,
             {{"errors", {{{"detail", "has already been taken"}, {"code", "FINGERPRINT_TAKEN"}}}}}),
         api::RpcErrorCode::InternalServerError, "Machine already activated"},
        {"refused_other_code",
         json_answer(422,
                     {{"errors", {{{"detail", "must be a string"}, {"code", "VALUE_INVALID"}}}}}),
         api::RpcErrorCode::BadRequest, "API Error VALUE_INVALID: must be a string"},
        {"server_error", json_answer(503, {{"errors", json::array()}}),
         api::RpcErrorCode::InternalServerError,
         R"(API Error 503 Service Unavailable: Unknown error (body: {"errors":[]}))"},
        {"error_page_not_json", text_answer(502, "<html>bad gateway</html>"),
         api::RpcErrorCode::InternalServerError,
         "The service's answer is not JSON (status 502, content type text/html)"},
        {"success_not_json", text_answer(200, "ok", "text/plain"),
         api::RpcErrorCode::InternalServerError,
         "The service's answer is not JSON (status 200, content type text/plain)"},
    };
    // The answer added here is valid JSON with a success status, so it can fail only where the
    // procedure goes on to read a machine or a list out of `data`.
    if (s.reads_answer) {
        out.push_back({"success_without_data", json_answer(200, {{"meta", json::object()}}),
                       api::RpcErrorCode::InternalServerError, "JSON error: missing field `data`"});
    }
    return out;
}

// Crosses every step with every failure that applies to it. For update_change with not_found, the
// fetch is answered with a machine and the PATCH with 404, so the message should be "Failed to
// update machine: Resource not found NOT_FOUND: The requested machine 'mach-1' was not found"
// after two requests.
TEST(MachineProcedureFailures, EachStepMapsEachFailureUnderItsContext) {
    for (const auto& s : steps()) {
        for (const auto& f : failures_for(s)) {
            // Names the pair, for example "update_change/not_found", as all pairs share one test
            // and a bare failure would not tell them apart.
            SCOPED_TRACE(s.label + "/" + f.label);
            // A new harness for each pair keeps the request count at the end of the loop to this
            // pair's requests alone.
            test_support::ProcedureHarness h(router_of(s.module));
            // The failing answer goes last, right after those that let the earlier requests
            // succeed.
            auto answers = s.before;
            answers.push_back(f.answer);
            h.server.respond_sequence(answers);
            auto result = h.call(s.kind, s.name, s.input);
            // Fatal, because error() is read next. It leaves the whole test, so the pairs after it
            // are not run; the EXPECT checks below let the loop go on.
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, f.code);
            const std::string expected = s.context + ": " + f.detail;
            if (f.prefix_only) {
                EXPECT_EQ(result.error().message.rfind(expected, 0), 0u) << result.error().message;
            } else {
                EXPECT_EQ(result.error().message, expected);
            }
            // A failed fetch sends nothing further.
            EXPECT_EQ(h.server.requests().size(), s.before.size() + 1);
        }
    }
}

// No HTTP answer exists here, so the error comes from the client itself, yet it carries the step's
// context like the others.
TEST(MachineProcedureFailures, ConnectionRefusedIsAnHttpClientError) {
    for (const auto& s : steps()) {
        // With every connection refused the first request already fails, so a change step would
        // never be reached and the error would carry the fetch's context instead.
        if (!s.before.empty()) continue;
        SCOPED_TRACE(s.label);
        test_support::ProcedureHarness h(router_of(s.module));
        h.refuse_connections();
        auto result = h.call(s.kind, s.name, s.input);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, api::RpcErrorCode::InternalServerError);
        // rfind with position 0 looks only at the start of the message, so it returns 0 exactly
        // when the message begins with this text. What follows is the transport's own wording and
        // is left open.
        EXPECT_EQ(result.error().message.rfind(s.context + ": HTTP client error: ", 0), 0u)
            << result.error().message;
    }
}

// The fetch and the change each read the configuration afresh: an account switched in between
// sends the change to the newly active account.
TEST(MachineProcedureFailures, ChangeAfterAccountSwitchGoesToTheNewAccount) {
    test_support::ProcedureHarness h(api::handlers::machine_router());
    // Stands for the newly active account. Its one answer is for the reset request, while the
    // fetch is answered by h.server.
    test_support::RecordingServer other;
    other.respond(machine_answer());
    // Runs while the fetch is being answered, so the new configuration is in place before the
    // procedure receives the machine and sends the change. The lambda holds `other` by reference,
    // so `other` has to live until the call has returned.
    h.server.respond_with([&](const test_support::RecordedRequest&) {
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a lambda that returns an answer.
        EXPECT_TRUE(keygen::install_config(test_support::config_for(other.base_url())));
        return machine_answer();
    });
    auto result = h.mutation("reset_machine_heartbeat", "mach-1");
    ASSERT_TRUE(result) << result.error().message;
    // Both counts are fatal checks since the first element is read right after. One request on
    // each server also shows that the fetch was not repeated on the new account.
    ASSERT_EQ(h.server.requests().size(), 1u);
    EXPECT_EQ(h.server.requests()[0].method, "GET");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].path, "/v1/machines/mach-1/actions/reset");
}

// --- inputs refused before anything is sent ----------------------------------------------------

struct RefusedCase {
    std::string label;
    Module module;
    api::RpcProcedureKind kind;
    std::string name;
    // Each input breaks the argument rules of its procedure in one way where possible, so that a
    // rule that is loosened shows up under its own label.
    json input;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

// Separate from MachineProcedureSends because these cases need neither answers nor expected
// requests.
class MachineInputRefused : public ::testing::TestWithParam<RefusedCase> {};

// Refusal happens while the arguments are read, ahead of any step, so the message is one fixed
// text without a context such as "Failed to create machine".
TEST_P(MachineInputRefused, AnswersBadRequestAndSendsNothing) {
    const auto& c = GetParam();
    // No answer is queued, as the server should not be asked at all.
    test_support::ProcedureHarness h(router_of(c.module));
    auto result = h.call(c.kind, c.name, c.input);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, api::RpcErrorCode::BadRequest);
    EXPECT_EQ(result.error().message, "error deserializing procedure arguments");
    // Shows that the refusal came before the first request and not from the service.
    EXPECT_TRUE(h.server.requests().empty());
}

// Numbers are refused by type and by range. 20.0 is a float in JSON and not taken as the integer
// 20; 4294967296 is one more than an unsigned 32-bit limit can hold, and 2147483648 one more than
// a signed 32-bit cores can. An update takes an array of exactly two elements, a string and an
// object; a null record is refused, although an empty object is accepted as a change of nothing.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MachineInputRefused,
    ::testing::Values(
        RefusedCase{
            "list_negative_limit", Module::Machine, Query, "list_machines", {{"limit", -1}}},
        RefusedCase{"list_limit_beyond_32_bits",
                    Module::Machine,
                    Query,
                    "list_machines",
                    {{"limit", 4294967296LL}}},
        RefusedCase{
            "list_float_page", Module::Machine, Query, "list_machines", {{"page_size", 20.0}}},
        RefusedCase{
            "list_string_page", Module::Machine, Query, "list_machines", {{"page_size", "20"}}},
        RefusedCase{
            "list_metadata_string", Module::Machine, Query, "list_machines", {{"metadata", "x"}}},
        RefusedCase{"get_number", Module::Machine, Query, "get_machine", 5},
        RefusedCase{"create_without_license",
                    Module::Machine,
                    Mutation,
                    "create_machine",
                    {{"fingerprint", "fp"}}},
        RefusedCase{"create_null_fingerprint",
                    Module::Machine,
                    Mutation,
                    "create_machine",
                    {{"fingerprint", nullptr}, {"license_id", "l"}}},
        RefusedCase{"create_cores_float",
                    Module::Machine,
                    Mutation,
                    "create_machine",
                    {{"fingerprint", "fp"}, {"license_id", "l"}, {"cores", 4.0}}},
        RefusedCase{"create_cores_string",
                    Module::Machine,
                    Mutation,
                    "create_machine",
                    {{"fingerprint", "fp"}, {"license_id", "l"}, {"cores", "4"}}},
        RefusedCase{"create_cores_too_big",
                    Module::Machine,
                    Mutation,
                    "create_machine",
                    {{"fingerprint", "fp"}, {"license_id", "l"}, {"cores", 2147483648LL}}},
        RefusedCase{"create_array_one_short", Module::Machine, Mutation, "create_machine",
                    [] {
                        // Built in a lambda that is called on the spot, because the array has to
                        // be altered before it becomes part of the table.
                        json in = positional<api::records::CreateMachineRequestDto>(
                            {{"fingerprint", "fp"}});
                        // Erases by index, which takes off the last element and leaves the array
                        // one short of the positional form.
                        in.erase(in.size() - 1);
                        return in;
                    }()},
        RefusedCase{"create_array_one_long", Module::Machine, Mutation, "create_machine",
                    [] {
                        // Fingerprint and license id are both given, so the surplus element is the
                        // only thing left to refuse.
                        json in = positional<api::records::CreateMachineRequestDto>(
                            {{"fingerprint", "fp"}, {"license_id", "l"}});
                        // The surplus element is null on purpose: the length counts, even when the
                        // extra element holds nothing.
                        in.push_back(nullptr);
                        return in;
                    }()},
        RefusedCase{"update_one_element", Module::Machine, Mutation, "update_machine",
                    json::array({"m"})},
        RefusedCase{"update_number_record", Module::Machine, Mutation, "update_machine",
                    json::array({"m", 5})},
        RefusedCase{"update_number_id", Module::Machine, Mutation, "update_machine",
                    json::array({1, json::object()})},
        RefusedCase{"update_null_record", Module::Machine, Mutation, "update_machine",
                    json::array({"m", nullptr})},
        RefusedCase{"update_object", Module::Machine, Mutation, "update_machine", {{"id", "m"}}},
        RefusedCase{"update_three", Module::Machine, Mutation, "update_machine",
                    json::array({"m", json::object(), json::object()})},
        RefusedCase{"reset_null", Module::Machine, Mutation, "reset_machine_heartbeat", nullptr},
        RefusedCase{"activate_without_fingerprint",
                    Module::License,
                    Mutation,
                    "activate_machine",
                    {{"license_id", "l"}}},
        RefusedCase{"pair_one", Module::License, Mutation, "deactivate_machine",
                    json::array({"l"})},
        RefusedCase{"pair_number", Module::License, Mutation, "deactivate_machine",
                    json::array({"l", 5})},
        RefusedCase{"pair_three", Module::License, Mutation, "deactivate_machine",
                    json::array({"l", "m", "x"})},
        RefusedCase{"license_machines_null", Module::License, Query, "get_license_machines",
                    nullptr}),
    [](const auto& info) { return info.param.label; });

}  // namespace
