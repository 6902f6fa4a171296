// The webhook-event procedures against a loopback service: exact requests, fetch-then-change, the
// delivery states, the records and every failure context.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using test_support::CannedResponse;
using test_support::RecordedRequest;

// Builds one event as the service sends it: camelCase attributes, upper-case status, the account
// id under relationships. The "updated" time has an offset on purpose: 12:30:00.5+01:00 must come
// out as 11:30:00.500+00:00 in record_of, so a reader that dropped the offset would be noticed.
json event(const std::string& id, const std::string& status = "DELIVERED") {
    return {{"id", id},
            {"type", "webhook-events"},
            {"attributes",
             {{"endpoint", "https://hooks.example.org/in"},
              {"payload", R"({"data":{"id":"lic-1"}})"},
              {"event", "license.created"},
              {"status", status},
              {"lastResponseCode", 200},
              {"lastResponseBody", "ok"},
              {"created", "2024-05-01T12:30:00.000Z"},
              {"updated", "2024-05-01T12:30:00.5+01:00"}}},
            {"relationships", {{"account", {{"data", {{"type", "accounts"}, {"id", "acct-1"}}}}}}}};
}

// The record expected for event(id, status), as compact JSON text. It is compared with dump()
// character by character, so the members must stay in alphabetical order and without spaces. The
// payload stays a string with its quotes escaped; it is not opened into an object.
std::string record_of(const std::string& id, const std::string& status = "delivered") {
    return R"({"account_id":"acct-1","created":"2024-05-01T12:30:00+00:00",)"
           R"("endpoint":"https://hooks.example.org/in","event":"license.created","id":")" +
           id +
           R"(","last_response_body":"ok","last_response_code":200,)"
           R"("payload":"{\"data\":{\"id\":\"lic-1\"}}","status":")" +
           status + R"(","updated":"2024-05-01T11:30:00.500+00:00"})";
}

// Wraps a resource in the "data" member, the form in which the service answers for one event
// rather than a list.
std::string single(const json& resource) {
    return json{{"data", resource}}.dump();
}

struct Sent {
    std::string method;
    std::string path;
    // Empty optional means the request has no query at all; an empty string means a query that is
    // present but holds nothing. The list cases depend on the difference.
    std::optional<std::string> query;
};

// One call and what it must cause: input is JSON text parsed before the call, sent lists the
// requests in the order they must arrive, and result is the dumped answer.
struct EventCase {
    std::string name;
    RpcProcedureKind kind;
    std::string key;
    std::string input;
    std::vector<Sent> sent;
    std::string result;
};

// Names the case in test output instead of its bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class WebhookEventRequests : public testing::TestWithParam<EventCase> {
  protected:
    // The server member is constructed before SetUp runs, so its address is known here. GoogleTest
    // makes a new fixture for each case, so the recorded requests start empty.
    void SetUp() override { test_support::point_client_at(server.base_url()); }
    test_support::RecordingServer server;
    api::RpcRouter router = api::handlers::webhook_event_router();
};

TEST_P(WebhookEventRequests, SendsTheseRequestsAndAnswersThisRecord) {
    const auto& c = GetParam();
    // Chooses the answer from the request alone, so one responder serves the whole table. Fetching
    // "ev?1" yields ev-1, and the retry yields ev-3: with three different ids, the expected paths
    // and results show whether a procedure used the caller's id, the fetched one or the one in the
    // final answer.
    server.respond_with([](const RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        if (r.path == "/v1/webhook-events") {
            return CannedResponse{
                .body =
                    json{{"data", json::array({event("ev-1"), event("ev-2", "FAILING")})}}.dump()};
        }
        if (r.method == "POST") return CannedResponse{.body = single(event("ev-3", "DELIVERING"))};
        return CannedResponse{.body = single(event("ev-1"))};
    });
    auto answer = test_support::call_procedure(router, c.kind, c.key, json::parse(c.input));
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    EXPECT_EQ(answer.data.dump(), c.result);
    auto requests = server.requests();
    // Must stop the test on a mismatch, because the loop below indexes c.sent by the position of
    // the received request.
    ASSERT_EQ(requests.size(), c.sent.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = requests[i];
        EXPECT_EQ(r.method, c.sent[i].method);
        EXPECT_EQ(r.path, c.sent[i].path);
        // Checked apart from the text, since an empty query and a missing one would both compare
        // as "".
        EXPECT_EQ(r.has_query, c.sent[i].query.has_value());
        if (c.sent[i].query) {
            EXPECT_EQ(r.query, *c.sent[i].query);
        }
        // Nothing here has a body; only the list's query object brings the media type.
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.has_header("Content-Type"), c.sent[i].query.has_value());
    }
}

// Must match the two events that the responder in the test above gives for the collection path, in
// the same order.
const std::string kList = "[" + record_of("ev-1") + "," + record_of("ev-2", "failing") + "]";
// The first step of get, retry and delete for the id "ev?1". The question mark has to travel as
// %3F, or it would end the path and begin a query.
const Sent kFetch{"GET", "/v1/webhook-events/ev%3F1", std::nullopt};

// Defined after kList and kFetch because it copies them, and objects in one file are initialised
// in order of definition. In ListPageOnly the unknown member pageSize leaves no trace: 20 is sent,
// not 9. In ListNegative the array is read by position as limit, page size and page number, and
// the null third element is left out of the query.
const std::vector<EventCase> kEventCases = {
    {"ListNullSendsAnEmptyQuery",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "null",
     {{"GET", "/v1/webhook-events", ""}},
     kList},
    {"ListEmptyRecordSendsAnEmptyQuery",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "{}",
     {{"GET", "/v1/webhook-events", ""}},
     kList},
    {"ListPageOnly",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"({"page_size": 20, "page_number": 2, "pageSize": 9})",
     {{"GET", "/v1/webhook-events", "page%5Bnumber%5D=2&page%5Bsize%5D=20"}},
     kList},
    {"ListNegative",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"([-1, -2147483648, null])",
     {{"GET", "/v1/webhook-events", "limit=-1&page%5Bsize%5D=-2147483648"}},
     kList},
    {"Get", RpcProcedureKind::Query, "get_webhook_event", R"("ev?1")", {kFetch}, record_of("ev-1")},
    {"RetryFetchesThenPostsForTheFetchedId",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     R"("ev?1")",
     {kFetch, {"POST", "/v1/webhook-events/ev-1/actions/retry", std::nullopt}},
     record_of("ev-3", "delivering")},
    {"DeleteFetchesThenDeletesTheFetchedId",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"("ev?1")",
     {kFetch, {"DELETE", "/v1/webhook-events/ev-1", std::nullopt}},
     "null"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WebhookEventRequests, testing::ValuesIn(kEventCases),
                         [](const auto& info) { return info.param.name; });

// Fixture for how attributes of an event are read, where the answer matters and the request does
// not.
class WebhookEventReading : public testing::Test {
  protected:
    void SetUp() override { test_support::point_client_at(server.base_url()); }
    // Fetches ev-1 with some attributes replaced by the given values. A null value sets the
    // attribute to null; it does not remove it.
    test_support::ProcedureAnswer get_with(const json& attribute_changes) {
        json e = event("ev-1");
        for (const auto& [name, value] : attribute_changes.items()) {
            e["attributes"][name] = value;
        }
        // Has to be set before the call, which takes this answer.
        server.respond({.body = single(e)});
        return test_support::call_procedure(router, RpcProcedureKind::Query, "get_webhook_event",
                                            "ev-1");
    }
    test_support::RecordingServer server;
    api::RpcRouter router = api::handlers::webhook_event_router();
};

// The four known states turn into lower case. QUEUED keeps its capitals, which shows that unknown
// texts are not simply lower-cased, and one unknown state does not make the whole list fail.
TEST_F(WebhookEventReading, DeliveryStatesReadAsResultTextsAndUnknownOnesAsSent) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DELIVERING", "delivering"}, {"DELIVERED", "delivered"}, {"FAILING", "failing"},
        {"FAILED", "failed"},         {"QUEUED", "QUEUED"},       {"failed", "failed"},
    };
    json list = json::array();
    // The state is part of the id, so "FAILED" and "failed" give distinct events, and the id check
    // below also proves that the list keeps its order.
    for (const auto& [service, _] : cases) list.push_back(event("ev-" + service, service));
    server.respond({.body = json{{"data", list}}.dump()});
    auto answer = test_support::call_procedure(router, RpcProcedureKind::Query,
                                               "list_webhook_events", nullptr);
    ASSERT_TRUE(answer.ok) << answer.message;
    ASSERT_EQ(answer.data.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answer.data[i]["id"], "ev-" + cases[i].first);
        EXPECT_EQ(answer.data[i]["status"], cases[i].second);
    }
}

TEST_F(WebhookEventReading, MembersArePassedOnAsTheServiceSentThem) {
    // Changes use the service's attribute names, while member is the name in the resulting record,
    // such as lastResponseCode and last_response_code.
    struct Case {
        json changes;
        std::string member;
        json expected;
    };
    // A payload may be null, an object or text that is not JSON, and passes through as it is.
    // Times are the exception to plain copying: Z becomes +00:00, and the fraction is written with
    // as many groups of three digits as it needs, so .0000001 becomes .000000100.
    const std::vector<Case> cases = {
        {{{"payload", nullptr}}, "payload", nullptr},
        {{{"payload", {{"b", 1}, {"a", {2}}}}}, "payload", {{"a", {2}}, {"b", 1}}},
        {{{"payload", "not json {"}}, "payload", "not json {"},
        {{{"lastResponseCode", nullptr}}, "last_response_code", nullptr},
        {{{"lastResponseCode", -2147483648}}, "last_response_code", -2147483648},
        {{{"lastResponseBody", nullptr}}, "last_response_body", nullptr},
        {{{"event", "product.created"}}, "event", "product.created"},
        {{{"event", "license.usage.incremented"}}, "event", "license.usage.incremented"},
        {{{"created", "2024-05-01T12:30:00.001+00:00"}},
         "created",
         "2024-05-01T12:30:00.001+00:00"},
        {{{"created", "2024-05-01T12:30:00.0000001Z"}},
         "created",
         "2024-05-01T12:30:00.000000100+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes.dump());
        auto answer = get_with(c.changes);
        ASSERT_TRUE(answer.ok) << answer.message;
        EXPECT_EQ(answer.data[c.member], c.expected);
        EXPECT_EQ(answer.data.size(), 10u);
    }
}

TEST_F(WebhookEventReading, EventsThatDoNotReadFailWithAJsonError) {
    // Each entry spoils one attribute of an otherwise readable event. 2147483648 is one above the
    // largest signed 32-bit number, 200.5 is not whole and "200" is text. A status must be text,
    // though not a known one, and a date without a time is refused.
    const std::vector<json> changes = {
        {{"lastResponseCode", 2147483648}},
        {{"lastResponseCode", 200.5}},
        {{"lastResponseCode", "200"}},
        {{"status", nullptr}},
        {{"status", 3}},
        {{"endpoint", nullptr}},
        {{"event", nullptr}},
        {{"created", "2024-05-01"}},
        {{"updated", nullptr}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.dump());
        auto answer = get_with(c);
        EXPECT_EQ(answer.code, 500);
        // rfind with position 0 matches only at the start, so this is a prefix test; the reader's
        // own wording after the prefix is left open.
        EXPECT_EQ(answer.message.rfind("Failed to fetch webhook event: JSON error: ", 0), 0u)
            << answer.message;
    }
    // payload is required, though it may be null.
    json e = event("ev-1");
    // Done by hand because get_with can replace an attribute but not take one away.
    e["attributes"].erase("payload");
    server.respond({.body = single(e)});
    auto answer =
        test_support::call_procedure(router, RpcProcedureKind::Query, "get_webhook_event", "ev-1");
    EXPECT_EQ(answer.code, 500);
}

// One failing call: the answers the server gives in turn, the number of requests that must have
// reached it, and the code and start of the message the caller gets.
struct FailureCase {
    std::string name;
    RpcProcedureKind kind;
    std::string key;
    std::string input;
    std::vector<CannedResponse> answers;
    // Shows how far the procedure came: 0 when the input is refused before anything is sent, 1
    // when the first request fails, 2 when the fetch succeeds and the change fails.
    std::size_t requests;
    int code;
    std::string message_start;
};

// Names the case in test output instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WebhookEventFailures : public testing::TestWithParam<FailureCase> {
  protected:
    void SetUp() override { test_support::point_client_at(server.base_url()); }
    test_support::RecordingServer server;
    api::RpcRouter router = api::handlers::webhook_event_router();
};

// Runs one failure from the table. The message is compared only by its start, so a case may give
// the whole text or just the context and the kind of error.
TEST_P(WebhookEventFailures, FailsWithThisContext) {
    const auto& c = GetParam();
    server.respond_sequence(c.answers);
    auto answer = test_support::call_procedure(router, c.kind, c.key, json::parse(c.input));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.message.rfind(c.message_start, 0), 0u) << answer.message;
    // Catches a procedure that goes on after a failed fetch, or one that sends a request despite
    // unreadable input.
    EXPECT_EQ(server.requests().size(), c.requests);
}

// Its code and detail both reappear in the message: "Resource not found NOT_FOUND: no such event".
const CannedResponse kNotFound{
    .status = 404, .body = R"({"errors":[{"code":"NOT_FOUND","detail":"no such event"}]})"};
// With no error entry to quote, the message gives the status and the raw body instead, and the
// caller sees code 500 rather than 503.
const CannedResponse kUnavailable{.status = 503, .body = R"({"errors":[]})"};
// Serves as the successful fetch before a change. As the answer to a DELETE it is a failure, since
// that call expects no document.
const CannedResponse kFound{.body = single(event("ev-1"))};
// Holds an array where a single event is expected, so get and retry fail on it with a JSON error.
// An empty id leads get to the collection, which answers in this form.
const CannedResponse kEmptyList{.body = R"({"data":[]})"};
// Start of the message when the input does not fit the procedure's arguments; these cases expect
// code 400 and no request.
const std::string kInput400 = "error deserializing procedure arguments";

// The context names the step that failed: "Failed to find" for the fetch before a change, "Failed
// to retry" or "Failed to delete" for the change itself. Among the inputs, -2147483649 is one
// below the smallest signed 32-bit number, 2e1 is refused although it equals 20, and a list takes
// at most three positional elements.
const std::vector<FailureCase> kFailureCases = {
    {"ListUnavailable",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "null",
     {kUnavailable},
     1,
     500,
     "Failed to fetch webhook events: Unexpected error: Unexpected API error: status=503 Service "
     "Unavailable, body={\"errors\":[]}"},
    {"GetNotFound",
     RpcProcedureKind::Query,
     "get_webhook_event",
     R"("x")",
     {kNotFound},
     1,
     404,
     "Failed to fetch webhook event: Resource not found NOT_FOUND: no such event"},
    {"GetEmptyIdReadsTheCollection",
     RpcProcedureKind::Query,
     "get_webhook_event",
     R"("")",
     {kEmptyList},
     1,
     500,
     "Failed to fetch webhook event: JSON error: "},
    {"RetryUnknownSendsNoPost",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     R"("x")",
     {kNotFound},
     1,
     404,
     "Failed to find webhook event: Resource not found NOT_FOUND: "},
    {"RetryRefused",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     R"("x")",
     {kFound, kNotFound},
     2,
     404,
     "Failed to retry webhook event: Resource not found NOT_FOUND: "},
    {"RetryAnswerUnreadable",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     R"("x")",
     {kFound, kEmptyList},
     2,
     500,
     "Failed to retry webhook event: JSON error: "},
    {"DeleteUnknownSendsNoDelete",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"("x")",
     {kNotFound},
     1,
     404,
     "Failed to find webhook event: Resource not found NOT_FOUND: "},
    {"DeleteAnsweredWithADocument",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"("x")",
     {kFound, kFound},
     2,
     500,
     "Failed to delete webhook event: JSON error: "},
    {"DeleteUnavailable",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"("x")",
     {kFound, kUnavailable},
     2,
     500,
     "Failed to delete webhook event: Unexpected error: "},
    {"ListLimitBeyond32Bits",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"({"limit": -2147483649})",
     {kEmptyList},
     0,
     400,
     kInput400},
    {"ListPageAsText",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"({"page_size": "20"})",
     {kEmptyList},
     0,
     400,
     kInput400},
    {"ListPageWithExponent",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"({"page_size": 2e1})",
     {kEmptyList},
     0,
     400,
     kInput400},
    {"ListFourElements",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "[1, 2, 3, 4]",
     {kEmptyList},
     0,
     400,
     kInput400},
    {"GetNumberId", RpcProcedureKind::Query, "get_webhook_event", "1", {kFound}, 0, 400, kInput400},
    {"RetryNullId",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     "null",
     {kFound},
     0,
     400,
     kInput400},
    {"DeleteObjectId",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"({"id": "x"})",
     {kFound},
     0,
     400,
     kInput400},
};

// Shares the prefix Table with the other instantiation; the suite names differ, so the full test
// names do not collide.
INSTANTIATE_TEST_SUITE_P(Table, WebhookEventFailures, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
