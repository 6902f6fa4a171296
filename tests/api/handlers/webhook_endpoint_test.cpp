// The webhook-endpoint procedures against a loopback service: exact requests, fetch-then-change,
// the vocabularies, the records and every failure context.

#include "api/records/webhook_endpoint.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/webhook_cases.hpp"
#include "support/positional_input.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using test_support::CannedResponse;
using test_support::RecordedRequest;
using test_support::single;

// A complete endpoint as the service would send it; the tests change single parts of it. The id is
// repeated in the URL so that two endpoints differ in more than one member. "created" is chosen to
// cross a month: 23:59:59 at -01:00 on 31 January is 00:59:59 UTC on 1 February. The environment
// is present with null data, which must read as no environment.
json endpoint(const std::string& id, const std::string& algorithm = "ed25519") {
    return {{"id", id},
            {"type", "webhook-endpoints"},
            {"attributes",
             {{"url", "https://hooks.example.org/" + id},
              {"subscriptions", {"license.created", "*"}},
              {"signatureAlgorithm", algorithm},
              {"created", "2024-01-31T23:59:59-01:00"},
              {"updated", "2024-05-01T14:30:00.25+02:00"}}},
            {"relationships",
             {{"account", {{"data", {{"type", "accounts"}, {"id", "acct-1"}}}}},
              {"environment", {{"data", nullptr}}}}}};
}

// The record that endpoint() with the same id must read as, so the two have to change together.
// The defaults match too: "ed25519" is sent and "Ed25519" is shown.
std::string record_of(const std::string& id, const std::string& algorithm = "Ed25519") {
    // Members are in byte order because the text is compared with dump(). The id goes in without
    // escaping, so it must not hold quotes or backslashes.
    return R"({"account_id":"acct-1","created":"2024-02-01T00:59:59+00:00","environment_id":null,)"
           R"("id":")" +
           id + R"(","signature_algorithm":")" + algorithm +
           R"(","subscriptions":["license.created","*"],)"
           R"("updated":"2024-05-01T12:30:00.250+00:00","url":"https://hooks.example.org/)" +
           id + R"("})";
}

using Sent = test_support::ExpectedRequest;
using WebhookEndpointRequests =
    test_support::LoopbackModule<testing::TestWithParam<test_support::ExchangeCase>,
                                 &api::handlers::webhook_endpoint_router>;

// Runs a row and checks the record as well as the full list of requests, so an extra or missing
// fetch fails the test.
TEST_P(WebhookEndpointRequests, SendsTheseRequestsAndAnswersThisRecord) {
    const auto& c = GetParam();
    // The service knows every endpoint under its canonical id "ep-1", so a change must address
    // the id the fetch gave back.
    server.respond_with([](const RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        // A create posts to the same path and needs a single endpoint, so the method has to be
        // part of the condition.
        if (r.path == "/v1/webhook-endpoints" && r.method == "GET") {
            return CannedResponse{
                .body = json{{"data", json::array({endpoint("ep-1"), endpoint("ep-2")})}}.dump()};
        }
        // Answers with "ep-1" whatever id was asked for. Inputs use "ep 1", so a PATCH or DELETE
        // that reused the caller's id would go to ep%201 and be noticed.
        return CannedResponse{.body = single(endpoint("ep-1"))};
    });
    // The answer function must be in place by now, since this makes the call. The checks inside
    // use the row's "sent" list in order.
    test_support::check_exchange(router, server, c);
}

// The lookup that get, update and delete start with. Having no query is different from having an
// empty one, which is what a list without filters sends. It must be defined above the table that
// copies it.
const Sent kFetch{"GET", "/v1/webhook-endpoints/ep%201", std::nullopt, ""};

// An array input for the list gives limit, size and number in that order: [-1, 2147483647, 0,
// null] sends limit=-1, page[number]=0 and page[size]=2147483647, with no range check beyond 32
// bits. Writes drop subscriptions and algorithms they do not know, case included, so
// "LICENSE.CREATED" and "ED25519" are left out; duplicates and order stay. If no subscription is
// left, [] is still sent. An environment id, even an empty one, becomes a relationship on create
// and is ignored on update.
const std::vector<test_support::ExchangeCase> kEndpointCases = {
    {"ListNullSendsAnEmptyQuery",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     "null",
     {{"GET", "/v1/webhook-endpoints", "", ""}},
     "[" + record_of("ep-1") + "," + record_of("ep-2") + "]"},
    {"ListLimitAndPage",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     R"({"page_number": 2, "limit": 5})",
     {{"GET", "/v1/webhook-endpoints", "limit=5&page%5Bnumber%5D=2", ""}},
     "[" + record_of("ep-1") + "," + record_of("ep-2") + "]"},
    {"ListSignedValuesAsGiven",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     R"([-1, 2147483647, 0, null])",
     {{"GET", "/v1/webhook-endpoints", "limit=-1&page%5Bnumber%5D=0&page%5Bsize%5D=2147483647",
       ""}},
     "[" + record_of("ep-1") + "," + record_of("ep-2") + "]"},
    {"Get",
     RpcProcedureKind::Query,
     "get_webhook_endpoint",
     R"("ep 1")",
     {kFetch},
     record_of("ep-1")},
    {"CreateOnlyUrl",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     R"({"url": ""})",
     {{"POST", "/v1/webhook-endpoints", std::nullopt,
       R"({"data":{"attributes":{"url":""},"type":"webhook-endpoints"}})"}},
     record_of("ep-1")},
    {"CreateEveryField",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     R"({"url": "https://h", "environment_id": "env-1", "signature_algorithm": "rsa-sha256",
         "subscriptions": ["license.created", "LICENSE.CREATED", "product.created",
                           "license.created", "*", "user.unbanned"]})",
     {{"POST", "/v1/webhook-endpoints", std::nullopt,
       R"({"data":{"attributes":{"signatureAlgorithm":"rsa-sha256","subscriptions":)"
       R"(["license.created","license.created","*","user.unbanned"],"url":"https://h"},)"
       R"("relationships":{"environment":{"data":{"id":"env-1","type":"environments"}}},)"
       R"("type":"webhook-endpoints"}})"}},
     record_of("ep-1")},
    {"CreateUnknownTextsLeftOut",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     test_support::positional<api::records::CreateWebhookEndpointRequestDto>(
         {{"url", "https://h"},
          {"subscriptions", json::array({"product.created"})},
          {"signature_algorithm", "Ed25519"},
          {"environment_id", ""}})
         .dump(),
     {{"POST", "/v1/webhook-endpoints", std::nullopt,
       R"({"data":{"attributes":{"subscriptions":[],"url":"https://h"},)"
       R"("relationships":{"environment":{"data":{"id":"","type":"environments"}}},)"
       R"("type":"webhook-endpoints"}})"}},
     record_of("ep-1")},
    {"UpdateFetchesThenPatchesTheFetchedId",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     R"(["ep 1", {"url": "https://n", "environment_id": "env-9",
                  "signature_algorithm": "rsa-pss-sha256", "subscriptions": []}])",
     {kFetch,
      {"PATCH", "/v1/webhook-endpoints/ep-1", std::nullopt,
       R"({"data":{"attributes":{"signatureAlgorithm":"rsa-pss-sha256","subscriptions":[],)"
       R"("url":"https://n"},"type":"webhook-endpoints"}})"}},
     record_of("ep-1")},
    {"UpdateNothingSet",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     R"(["ep 1", {"signature_algorithm": "ED25519"}])",
     {kFetch,
      {"PATCH", "/v1/webhook-endpoints/ep-1", std::nullopt,
       R"({"data":{"attributes":{},"type":"webhook-endpoints"}})"}},
     record_of("ep-1")},
    {"DeleteFetchesThenDeletesTheFetchedId",
     RpcProcedureKind::Mutation,
     "delete_webhook_endpoint",
     R"("ep 1")",
     {kFetch, {"DELETE", "/v1/webhook-endpoints/ep-1", std::nullopt, ""}},
     "null"},
};

// Row names serve as test names, so they must stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Table, WebhookEndpointRequests, testing::ValuesIn(kEndpointCases),
                         [](const auto& info) { return info.param.name; });

// For tests about how one endpoint is read. They vary the resource the server sends and leave the
// request alone.
class WebhookEndpointReading
    : public test_support::LoopbackModule<testing::Test, &api::handlers::webhook_endpoint_router> {
  protected:
    // Sets the answer and then fetches, in that order. The id asked for is fixed, since the server
    // answers with the given resource whatever the request says.
    test_support::ProcedureAnswer get(const json& resource) {
        server.respond({.body = single(resource)});
        return test_support::call_procedure(router, RpcProcedureKind::Query, "get_webhook_endpoint",
                                            "ep-1");
    }
};

// Reading accepts two spellings of each known algorithm, the service's long form in capitals and
// the short form that inputs use, and shows one display text for both.
TEST_F(WebhookEndpointReading, SignatureAlgorithmsReadAsDisplayTextsAndUnknownOnesAsSent) {
    // "ecdsa-p256" has no display text and comes through unchanged. "Ed25519", already in display
    // form, also reads as itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ED25519", "Ed25519"},
        {"ed25519", "Ed25519"},
        {"RSA_2048_PSS_SHA256", "RsaPssSha256"},
        {"rsa-pss-sha256", "RsaPssSha256"},
        {"RSA_2048_PKCS1_SHA256", "RsaSha256"},
        {"rsa-sha256", "RsaSha256"},
        {"ecdsa-p256", "ecdsa-p256"},
        {"Ed25519", "Ed25519"},
    };
    json list = json::array();
    // Each algorithm gets an endpoint of its own, from ep-0 to ep-7, so a single list call covers
    // them all.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        list.push_back(endpoint("ep-" + std::to_string(i), cases[i].first));
    }
    server.respond({.body = json{{"data", list}}.dump()});
    auto answer = test_support::call_procedure(router, RpcProcedureKind::Query,
                                               "list_webhook_endpoints", nullptr);
    ASSERT_TRUE(answer.ok) << answer.message;
    // Fatal, because the loop below indexes the answer by case number. It relies on the list
    // keeping the service's order.
    ASSERT_EQ(answer.data.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answer.data[i]["signature_algorithm"], cases[i].second) << cases[i].first;
    }
}

// Nothing is filtered, sorted or made unique on reading. The same unknown names would be dropped
// from an input, so a record cannot be sent back as an update without possible loss.
TEST_F(WebhookEndpointReading, SubscriptionsArePassedOnAsSentUnknownNamesIncluded) {
    json e = endpoint("ep-1");
    // Assigning the braces replaces the whole list. It mixes two unknown names with a doubled "*",
    // so filtering and removal of duplicates would both show.
    e["attributes"]["subscriptions"] = {"license.usage.incremented", "*", "product.created", "*"};
    auto answer = get(e);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data["subscriptions"].dump(),
              R"(["license.usage.incremented","*","product.created","*"])");
    // Removes the member altogether. Missing subscriptions read as an empty list, while an
    // explicit null makes the endpoint unreadable, as the error table further down shows.
    e["attributes"].erase("subscriptions");
    answer = get(e);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data["subscriptions"], json::array());
}

// Timestamps are parsed and written anew, so the offset the service used is lost but the instant
// stays the same. User records, in contrast, pass the service's text through.
TEST_F(WebhookEndpointReading, TimestampsAreWrittenAgainInUtcWithANumericOffset) {
    // A fraction is written with three, six or nine digits, as few as hold it: .25 becomes .250,
    // .000001 keeps six, and .000 vanishes. Converting to UTC subtracts the offset, so 12:30 at
    // -00:30 becomes 13:00.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2024-05-01T12:30:00Z", "2024-05-01T12:30:00+00:00"},
        {"2024-05-01T12:30:00.000Z", "2024-05-01T12:30:00+00:00"},
        {"2024-05-01T14:30:00.25+02:00", "2024-05-01T12:30:00.250+00:00"},
        {"2024-05-01T12:30:00.000001Z", "2024-05-01T12:30:00.000001+00:00"},
        {"2024-05-01T12:30:00.123456789-00:30", "2024-05-01T13:00:00.123456789+00:00"},
        {"2024-01-31T23:59:59-01:00", "2024-02-01T00:59:59+00:00"},
    };
    for (const auto& [sent, written] : cases) {
        json e = endpoint("ep-1");
        // Just "created" is replaced; "updated" keeps the valid value from endpoint(), so a
        // failure points at the text under test.
        e["attributes"]["created"] = sent;
        auto answer = get(e);
        ASSERT_TRUE(answer.ok) << answer.message;
        EXPECT_EQ(answer.data["created"], written) << sent;
    }
}

TEST_F(WebhookEndpointReading, RelationshipsGiveTheAccountAndEnvironmentIds) {
    json e = endpoint("ep-1");
    // This replaces all relationships, so the account is missing rather than null. "policy" is a
    // plain number, which shows that a relationship the record does not use may have any shape.
    e["relationships"] = {{"environment", {{"data", {{"type", "environments"}, {"id", "env-1"}}}}},
                          {"policy", 5}};
    auto answer = get(e);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data["environment_id"], "env-1");
    // A missing account is no error; the id simply reads as null.
    EXPECT_EQ(answer.data["account_id"], nullptr);
}

// Required attributes and subscriptions of the wrong kind fail the whole read. The message leads
// to the exact field and endpoint but does not repeat the value that was sent.
TEST_F(WebhookEndpointReading, EndpointsThatDoNotReadFailWithAJsonError) {
    struct Case {
        // Two levels deep: a part of the resource, then the members to replace in it, for example
        // "attributes" and in it "url".
        json patch;
        // The path shown between the backquotes. A bad element inside the subscriptions is
        // reported under the list's own path, without an index.
        std::string field;
        std::string detail;  // names the kinds, never the value sent
    };
    // Shared by three rows: a word, a day that does not exist (30 February) and a time without an
    // offset. All three are strings, so the kind is right and the value is at fault.
    const std::string kNotADate = "invalid value: string, expected an RFC 3339 date-time";
    const std::vector<Case> cases = {
        {{{"attributes", {{"subscriptions", nullptr}}}},
         "attributes.subscriptions",
         "invalid type: null, expected a sequence"},
        {{{"attributes", {{"subscriptions", {1}}}}},
         "attributes.subscriptions",
         "invalid type: integer, expected a string"},
        {{{"attributes", {{"signatureAlgorithm", nullptr}}}},
         "attributes.signatureAlgorithm",
         "invalid type: null, expected a string"},
        {{{"attributes", {{"signatureAlgorithm", 1}}}},
         "attributes.signatureAlgorithm",
         "invalid type: integer, expected a string"},
        {{{"attributes", {{"url", nullptr}}}},
         "attributes.url",
         "invalid type: null, expected a string"},
        {{{"attributes", {{"created", "yesterday"}}}}, "attributes.created", kNotADate},
        {{{"attributes", {{"updated", "2024-02-30T00:00:00Z"}}}}, "attributes.updated", kNotADate},
        {{{"attributes", {{"created", "2024-05-01T12:30:00"}}}}, "attributes.created", kNotADate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patch.dump());
        json e = endpoint("ep-1");
        // merge_patch would drop the nulls that some cases need to keep.
        for (const auto& [part, members] : c.patch.items()) {
            // Assigning through operator[] stores a null as a null, which is what the rows about
            // null attributes depend on. Members not named in the patch keep their valid values.
            for (const auto& [name, value] : members.items()) e[part][name] = value;
        }
        auto answer = get(e);
        EXPECT_EQ(answer.code, 500);
        // With the first row the full text is "Failed to fetch webhook endpoint: JSON error: field
        // `attributes.subscriptions` of webhook endpoint ep-1: invalid type: null, expected a
        // sequence".
        EXPECT_EQ(answer.message, "Failed to fetch webhook endpoint: JSON error: field `" +
                                      c.field + "` of webhook endpoint ep-1: " + c.detail);
    }
}

// Relationships are read leniently, unlike attributes: a malformed link costs its id and nothing
// else.
TEST_F(WebhookEndpointReading, AnOddLinkageReadsAsNoId) {
    struct Case {
        const char* relationship;
        json value;
        const char* member;
    };
    // A link counts only if it has both a type and an id that is a string. The rows break this by
    // leaving out the id, leaving out the type, giving plain text in place of an object, and
    // giving a number as the id.
    const std::vector<Case> cases = {
        {"account", {{"data", {{"type", "accounts"}}}}, "account_id"},
        {"account", {{"data", {{"id", "acct-1"}}}}, "account_id"},
        {"account", "acct-1", "account_id"},
        {"environment", {{"data", {{"type", "environments"}, {"id", 7}}}}, "environment_id"},
    };
    for (const auto& [relationship, value, member] : cases) {
        SCOPED_TRACE(value.dump());
        json e = endpoint("ep-1");
        e["relationships"][relationship] = value;
        auto answer = get(e);
        ASSERT_TRUE(answer.ok) << answer.message;
        json expected = json::parse(record_of("ep-1"));
        // Starts from the full record and clears one member, so the comparison also proves that
        // the rest is untouched. In the environment row that member is null already, and the
        // expected record is the plain one.
        expected[member] = nullptr;
        EXPECT_EQ(answer.data, expected);
    }
}

using test_support::FailureCase;

using WebhookEndpointFailures =
    test_support::LoopbackModule<testing::TestWithParam<FailureCase>,
                                 &api::handlers::webhook_endpoint_router>;

// The same check runs for all rows: the canned answers are used in turn, then the code, the
// message and the number of requests are compared.
TEST_P(WebhookEndpointFailures, FailsWithThisContext) {
    test_support::check_failure(router, server, GetParam());
}

// The service's 404 stays a 404 for the caller, whichever step meets it; the context in front
// tells the lookup from the change.
const CannedResponse kNotFound{
    .status = 404, .body = R"({"errors":[{"code":"NOT_FOUND","detail":"no such endpoint"}]})"};
// A 422 reaches the caller as 400, with the service's code and detail in the message.
const CannedResponse kRefused{
    .status = 422, .body = R"({"errors":[{"code":"URL_INVALID","detail":"must be https"}]})"};
// A readable endpoint. It lets the lookup of an update or deletion succeed so that the second
// request can fail, and as the answer to the DELETE itself it is an error.
const CannedResponse kFound{.body = single(endpoint("ep-1"))};
// Readable as a list but not as a single endpoint, since "data" is an array. It stands in for what
// the collection's address gives when the id is empty.
const CannedResponse kListAnswer{.body = R"({"data":[]})"};

// The last number is how many requests may have been sent: 0 if the input does not decode, 1 if
// the first request fails, 2 if the lookup succeeded and the change failed. Two answers in a row
// are used in that order. An empty id is not refused here: the request reaches the collection, and
// the array it answers with fails as an endpoint. Limits are signed 32-bit integers, so 2147483648
// is refused, one above the 2147483647 that the request table accepts.
const std::vector<FailureCase> kFailureCases = {
    {"ListNotFound",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     json::parse("null"),
     {kNotFound},
     404,
     "Failed to fetch webhook endpoints: Resource not found NOT_FOUND: no such endpoint"
     "...",
     1},
    {"GetNotFound",
     RpcProcedureKind::Query,
     "get_webhook_endpoint",
     json::parse(R"("x")"),
     {kNotFound},
     404,
     "Failed to fetch webhook endpoint: Resource not found NOT_FOUND: no such endpoint"
     "...",
     1},
    {"GetEmptyIdReadsTheCollection",
     RpcProcedureKind::Query,
     "get_webhook_endpoint",
     json::parse(R"("")"),
     {kListAnswer},
     500,
     "Failed to fetch webhook endpoint: JSON error: "
     "...",
     1},
    {"CreateRefused",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     json::parse(R"({"url": "h"})"),
     {kRefused},
     400,
     "Failed to create webhook endpoint: API Error URL_INVALID: must be https"
     "...",
     1},
    {"CreateAnswerUnreadable",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     json::parse(R"({"url": "h"})"),
     {kListAnswer},
     500,
     "Failed to create webhook endpoint: JSON error: "
     "...",
     1},
    {"UpdateUnknownSendsNoPatch",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"(["x", {"url": "h"}])"),
     {kNotFound},
     404,
     "Failed to find webhook endpoint: Resource not found NOT_FOUND: no such endpoint"
     "...",
     1},
    {"UpdateRefused",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"(["x", {}])"),
     {kFound, kRefused},
     400,
     "Failed to update webhook endpoint: API Error URL_INVALID: must be https"
     "...",
     2},
    {"UpdateEmptyIdFailsAtTheFetch",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"(["", {}])"),
     {kListAnswer},
     500,
     "Failed to find webhook endpoint: JSON error: "
     "...",
     1},
    {"DeleteUnknownSendsNoDelete",
     RpcProcedureKind::Mutation,
     "delete_webhook_endpoint",
     json::parse(R"("x")"),
     {kNotFound},
     404,
     "Failed to find webhook endpoint: Resource not found NOT_FOUND: no such endpoint"
     "...",
     1},
    {"DeleteAnsweredWithADocument",
     RpcProcedureKind::Mutation,
     "delete_webhook_endpoint",
     json::parse(R"("x")"),
     {kFound, kFound},
     500,
     "Failed to delete webhook endpoint: JSON error: "
     "...",
     2},
    {"DeleteNotFoundAtTheDelete",
     RpcProcedureKind::Mutation,
     "delete_webhook_endpoint",
     json::parse(R"("x")"),
     {kFound, kNotFound},
     404,
     "Failed to delete webhook endpoint: Resource not found "
     "...",
     2},
    {"ListLimitBeyond32Bits",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     json::parse(R"({"limit": 2147483648})"),
     {kListAnswer},
     400,
     test_support::kBadInput,
     0},
    {"ListLimitWithFraction",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     json::parse(R"({"limit": 2.0})"),
     {kListAnswer},
     400,
     test_support::kBadInput,
     0},
    {"ListLimitAsText",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     json::parse(R"({"limit": "2"})"),
     {kListAnswer},
     400,
     test_support::kBadInput,
     0},
    {"ListWrongArity",
     RpcProcedureKind::Query,
     "list_webhook_endpoints",
     json::parse("[1, 2]"),
     {kListAnswer},
     400,
     test_support::kBadInput,
     0},
    {"CreateWithoutUrl",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     json::parse(R"({"subscriptions": []})"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"CreateNullUrl",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     json::parse(R"({"url": null})"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"CreateArrayOneShort",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     [] {
         // The URL is valid, so the length is the one thing wrong with this array.
         json in = test_support::positional<api::records::CreateWebhookEndpointRequestDto>(
             {{"url", "h"}});
         // Takes off the last member, an unset one. Leaving out an optional member is fine in the
         // object form, but the array form needs all its places.
         in.erase(in.size() - 1);
         return in;
     }(),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"CreateArrayOneLong",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     [] {
         json in = test_support::positional<api::records::CreateWebhookEndpointRequestDto>(
             {{"url", "h"}});
         // A null adds no information, yet the array is refused: surplus members are not skipped.
         in.push_back(nullptr);
         return in;
     }(),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"CreateSubscriptionNotText",
     RpcProcedureKind::Mutation,
     "create_webhook_endpoint",
     json::parse(R"({"url": "h", "subscriptions": ["*", 1]})"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"UpdateOnlyId",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"(["x"])"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"UpdateThirdElement",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"(["x", {}, 1])"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"UpdateNullId",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"([null, {}])"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"UpdateRecordAlone",
     RpcProcedureKind::Mutation,
     "update_webhook_endpoint",
     json::parse(R"({"url": "h"})"),
     {kFound},
     400,
     test_support::kBadInput,
     0},
    {"DeleteNumberId",
     RpcProcedureKind::Mutation,
     "delete_webhook_endpoint",
     json::parse("7"),
     {kFound},
     400,
     test_support::kBadInput,
     0},

};

// Rows run as separate tests with their own fixture, so requests recorded for one row do not count
// towards the next.
INSTANTIATE_TEST_SUITE_P(Table, WebhookEndpointFailures, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
