// The webhook-event procedures against a loopback service: exact requests, fetch-then-change, the
// delivery states, the records and every failure context.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/webhook_cases.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using test_support::CannedResponse;
using test_support::RecordedRequest;
using test_support::single;

// Builds one event as the service sends it, with camelCase attributes and an upper-case status.
// The payload is a string that holds JSON, not an object. The updated time carries an offset and
// half a second, so 12:30:00.5+01:00 has to be read as 11:30:00.500 UTC.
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

// The record the procedures give for event(id), as JSON text. The account_id comes from
// relationships.account.data.id, and times are in UTC, with a zero fraction dropped and .5 written
// as .500. The status is inserted as given, so callers pass the result text "failing", not the
// service's "FAILING". Change this together with event(), because the tests rely on the two
// agreeing.
std::string record_of(const std::string& id, const std::string& status = "delivered") {
    return R"({"account_id":"acct-1","created":"2024-05-01T12:30:00+00:00",)"
           R"("endpoint":"https://hooks.example.org/in","event":"license.created","id":")" +
           id +
           R"(","last_response_body":"ok","last_response_code":200,)"
           R"("payload":"{\"data\":{\"id\":\"lic-1\"}}","status":")" +
           status + R"(","updated":"2024-05-01T11:30:00.500+00:00"})";
}

using Sent = test_support::ExpectedRequest;
using WebhookEventRequests =
    test_support::LoopbackModule<testing::TestWithParam<test_support::ExchangeCase>,
                                 &api::handlers::webhook_event_router>;

// Runs one table row against a fake service that picks its answer from the request's method and
// path. The checks run in order, and the last answer takes what is left, here the fetch of a
// single event.
TEST_P(WebhookEventRequests, SendsTheseRequestsAndAnswersThisRecord) {
    const auto& c = GetParam();
    server.respond_with([](const RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        if (r.path == "/v1/webhook-events") {
            return CannedResponse{
                .body =
                    json{{"data", json::array({event("ev-1"), event("ev-2", "FAILING")})}}.dump()};
        }
        // The retry answer differs from the fetched event in id and status, so a procedure that
        // returned the fetched one would give ev-1 instead of the expected ev-3.
        if (r.method == "POST") return CannedResponse{.body = single(event("ev-3", "DELIVERING"))};
        // The rows ask for ev?1 but get ev-1 back, which shows whether the POST or DELETE that
        // follows uses the id from the answer or the one from the input.
        return CannedResponse{.body = single(event("ev-1"))};
    });
    test_support::check_exchange(router, server, c);
}

// Has to stand above kEventCases, as does kFetch: globals of one file are initialized in order,
// and the table copies both.
const std::string kList = "[" + record_of("ev-1") + "," + record_of("ev-2", "failing") + "]";
// The question mark in the id must go out as %3F, or it would end the path and begin a query. The
// std::nullopt means no query, while the list rows expect an empty one.
const Sent kFetch{"GET", "/v1/webhook-events/ev%3F1", std::nullopt, ""};

// ListNegative passes its input as an array in member order: limit -1, then page size -2147483648,
// the lowest 32-bit value, and both go out unclamped. A page size without a page number sends page
// number 1. In ListPageOnly the unknown pageSize is ignored, so 20 is sent and not 9, and no limit
// appears. The retry and delete rows expect the fetch first, then the change.
const std::vector<test_support::ExchangeCase> kEventCases = {
    {"ListNullSendsAnEmptyQuery",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "null",
     {{"GET", "/v1/webhook-events", "", ""}},
     kList},
    {"ListEmptyRecordSendsAnEmptyQuery",
     RpcProcedureKind::Query,
     "list_webhook_events",
     "{}",
     {{"GET", "/v1/webhook-events", "", ""}},
     kList},
    {"ListPageOnly",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"({"page_size": 20, "page_number": 2, "pageSize": 9})",
     {{"GET", "/v1/webhook-events", "page%5Bnumber%5D=2&page%5Bsize%5D=20", ""}},
     kList},
    {"ListNegative",
     RpcProcedureKind::Query,
     "list_webhook_events",
     R"([-1, -2147483648, null, null])",
     {{"GET", "/v1/webhook-events", "limit=-1&page%5Bnumber%5D=1&page%5Bsize%5D=-2147483648", ""}},
     kList},
    {"Get", RpcProcedureKind::Query, "get_webhook_event", R"("ev?1")", {kFetch}, record_of("ev-1")},
    {"RetryFetchesThenPostsForTheFetchedId",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     R"("ev?1")",
     {kFetch, {"POST", "/v1/webhook-events/ev-1/actions/retry", std::nullopt, ""}},
     record_of("ev-3", "delivering")},
    {"DeleteFetchesThenDeletesTheFetchedId",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     R"("ev?1")",
     {kFetch, {"DELETE", "/v1/webhook-events/ev-1", std::nullopt, ""}},
     "null"},

};

INSTANTIATE_TEST_SUITE_P(Table, WebhookEventRequests, testing::ValuesIn(kEventCases),
                         [](const auto& info) { return info.param.name; });

class WebhookEventReading
    : public test_support::LoopbackModule<testing::Test, &api::handlers::webhook_event_router> {
  protected:
    // Fetches ev-1 after overwriting the given attributes in an otherwise complete event, so a
    // test sees the effect of those changes alone. Keys are the service's names, such as
    // lastResponseCode. A null is stored as JSON null and does not remove the attribute.
    test_support::ProcedureAnswer get_with(const json& attribute_changes) {
        json e = event("ev-1");
        for (const auto& [name, value] : attribute_changes.items()) {
            e["attributes"][name] = value;
        }
        server.respond({.body = single(e)});
        return test_support::call_procedure(router, RpcProcedureKind::Query, "get_webhook_event",
                                            "ev-1");
    }
};

// The four upper-case states with a result text turn to lower case. QUEUED has none and comes
// through unchanged instead of failing the read.
TEST_F(WebhookEventReading, DeliveryStatesReadAsResultTextsAndUnknownOnesAsSent) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DELIVERING", "delivering"}, {"DELIVERED", "delivered"}, {"FAILING", "failing"},
        {"FAILED", "failed"},         {"QUEUED", "QUEUED"},       {"failed", "failed"},
    };
    json list = json::array();
    // Each id carries the status that was sent, so the loop below can tell a reordered answer from
    // a wrongly read status.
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
    struct Case {
        json changes;
        std::string member;
        json expected;
    };
    // nlohmann::json turns a brace list of pairs that start with a string into an object, so
    // {{"payload", nullptr}} is an object with one null member. For the response code, -2147483648
    // is the lowest 32-bit value and is kept, while 2147483648 is one above the highest. A
    // millisecond is written with three digits, but 100 nanoseconds need nine: .0000001 becomes
    // .000000100.
    const std::vector<Case> cases = {
        {{{"payload", nullptr}}, "payload", nullptr},
        {{{"payload", {{"b", 1}, {"a", {2}}}}}, "payload", {{"a", {2}}, {"b", 1}}},
        {{{"payload", "not json {"}}, "payload", "not json {"},
        {{{"lastResponseCode", nullptr}}, "last_response_code", nullptr},
        {{{"lastResponseCode", -2147483648}}, "last_response_code", -2147483648},
        {{{"lastResponseBody", nullptr}}, "last_response_body", nullptr},
        {{{"event", "product.created"}}, "event", "product.created"},
        {{{"event", "license.usage.incremented"}}, "event", "license.usage.incremented"},
        // Beyond the member's width: unset, the event is read.
        {{{"lastResponseCode", 2147483648}}, "last_response_code", nullptr},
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
        // A member that reads as null is still present, so the count stays at ten in every row.
        EXPECT_EQ(answer.data.size(), 10u);
    }
}

// Unlike payload and the response members, status, endpoint, event and updated may not be null. A
// number is no status, and a date without a time is no timestamp.
TEST_F(WebhookEventReading, EventsThatDoNotReadFailWithAJsonError) {
    const std::vector<json> changes = {
        {{"status", nullptr}},       {{"status", 3}},
        {{"endpoint", nullptr}},     {{"event", nullptr}},
        {{"created", "2024-05-01"}}, {{"updated", nullptr}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.dump());
        auto answer = get_with(c);
        EXPECT_EQ(answer.code, 500);
        // With position 0, rfind can match only at the start, which makes this a prefix test and
        // leaves the wording after it open.
        EXPECT_EQ(answer.message.rfind("Failed to fetch webhook event: JSON error: ", 0), 0u)
            << answer.message;
    }
    // payload is required, though it may be null.
    json e = event("ev-1");
    // get_with can overwrite an attribute but not remove it, so this event is built by hand.
    e["attributes"].erase("payload");
    server.respond({.body = single(e)});
    auto answer =
        test_support::call_procedure(router, RpcProcedureKind::Query, "get_webhook_event", "ev-1");
    EXPECT_EQ(answer.code, 500);
}

// An odd response code reads as unset in that event alone; an event without its status is left
// out of a list and counted.
TEST_F(WebhookEventReading, AListShowsWhatEachEventReads) {
    auto with = [](const char* attribute, json value) {
        json e = event("ev-1");
        e["attributes"][attribute] = std::move(value);
        return e;
    };
    // Neither 200.5 nor the text "200" is converted to a number. The status 3 that makes a single
    // fetch fail with 500 costs a list only that event.
    const std::vector<test_support::PartlyReadCase> cases{
        {"CodeWithAFraction", with("lastResponseCode", 200.5), "last_response_code"},
        {"CodeAsAText", with("lastResponseCode", "200"), "last_response_code"},
        {"StatusANumber", with("status", 3), ""},
    };
    for (const auto& c : cases)
        test_support::check_partly_read(router, server, "list_webhook_events", event("ev-1"),
                                        json::parse(record_of("ev-1")), c);
}

using test_support::FailureCase;

using WebhookEventFailures = test_support::LoopbackModule<testing::TestWithParam<FailureCase>,
                                                          &api::handlers::webhook_event_router>;

// A row holds the input, the service's answers in request order, the expected code and message,
// and the number of requests expected.
TEST_P(WebhookEventFailures, FailsWithThisContext) {
    test_support::check_failure(router, server, GetParam());
}

const CannedResponse kNotFound{
    .status = 404, .body = R"({"errors":[{"code":"NOT_FOUND","detail":"no such event"}]})"};
// With no entry in errors there is no detail to quote, so the message says "Unknown error" and
// appends the body.
const CannedResponse kUnavailable{.status = 503, .body = R"({"errors":[]})"};
const CannedResponse kFound{.body = single(event("ev-1"))};
// Readable as a list, but its data is an array, so reading it as a single event is a JSON error.
const CannedResponse kEmptyList{.body = R"({"data":[]})"};

// For retry and delete the context tells which step failed: "Failed to find" for the fetch,
// "Failed to retry" or "Failed to delete" for the second request. Bad input is answered with 400
// before any request, hence the count of 0. The limit -2147483649 is one below the 32-bit range,
// 2e1 is refused although it equals 20, and an array may have four elements but not five. A delete
// answered with a document fails too.
const std::vector<FailureCase> kFailureCases = {
    {"ListUnavailable",
     RpcProcedureKind::Query,
     "list_webhook_events",
     json::parse("null"),
     {kUnavailable},
     500,
     "Failed to fetch webhook events: API Error 503 Service Unavailable: Unknown error (body: "
     "{\"errors\":[]})",
     1},
    {"GetNotFound",
     RpcProcedureKind::Query,
     "get_webhook_event",
     json::parse(R"("x")"),
     {kNotFound},
     404,
     "Failed to fetch webhook event: Resource not found NOT_FOUND: no such event"
     "...",
     1},
    {"GetEmptyIdReadsTheCollection",
     RpcProcedureKind::Query,
     "get_webhook_event",
     json::parse(R"("")"),
     {kEmptyList},
     500,
     "Failed to fetch webhook event: JSON error: "
     "...",
     1},
    {"RetryUnknownSendsNoPost",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     json::parse(R"("x")"),
     {kNotFound},
     404,
     "Failed to find webhook event: Resource not found NOT_FOUND: "
     "...",
     1},
    {"RetryRefused",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     json::parse(R"("x")"),
     {kFound, kNotFound},
     404,
     "Failed to retry webhook event: Resource not found NOT_FOUND: "
     "...",
     2},
    {"RetryAnswerUnreadable",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     json::parse(R"("x")"),
     {kFound, kEmptyList},
     500,
     "Failed to retry webhook event: JSON error: "
     "...",
     2},
    {"DeleteUnknownSendsNoDelete",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     json::parse(R"("x")"),
     {kNotFound},
     404,
     "Failed to find webhook event: Resource not found NOT_FOUND: "
     "...",
     1},
    {"DeleteAnsweredWithADocument",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     json::parse(R"("x")"),
     {kFound, kFound},
     500,
     "Failed to delete webhook event: JSON error: "
     "...",
     2},
    {"DeleteUnavailable",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     json::parse(R"("x")"),
     {kFound, kUnavailable},
     500,
     "Failed to delete webhook event: API Error 503 Service Unavailable: "
     "...",
     2},
    {"ListLimitBeyond32Bits",
     RpcProcedureKind::Query,
     "list_webhook_events",
     json::parse(R"({"limit": -2147483649})"),
     {kEmptyList},
     400,
     test_support::kBadInput,
     0},
    {"ListPageAsText",
     RpcProcedureKind::Query,
     "list_webhook_events",
     json::parse(R"({"page_size": "20"})"),
     {kEmptyList},
     400,
     test_support::kBadInput,
     0},
    {"ListPageWithExponent",
     RpcProcedureKind::Query,
     "list_webhook_events",
     json::parse(R"({"page_size": 2e1})"),
     {kEmptyList},
     400,
     test_support::kBadInput,
     0},
    {"ListFiveElements",
     RpcProcedureKind::Query,
     "list_webhook_events",
     json::parse("[1, 2, 3, null, 5]"),
     {kEmptyList},
     400,
     test_support::kBadInput,
     0},
    {"GetNumberId",
     RpcProcedureKind::Query,
     "get_webhook_event",
     json::parse("1"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"RetryNullId",
     RpcProcedureKind::Mutation,
     "retry_webhook_event",
     json::parse("null"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"DeleteObjectId",
     RpcProcedureKind::Mutation,
     "delete_webhook_event",
     json::parse(R"({"id": "x"})"),
     {kFound},
     400,
     test_support::kBadInput,
     0},

};

INSTANTIATE_TEST_SUITE_P(Table, WebhookEventFailures, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
