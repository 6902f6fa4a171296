// The webhook-endpoint and webhook-event procedures over the procedure channel against the fake
// licensing service.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/channel_host.hpp"
#include "support/procedure_call.hpp"

namespace {

using nlohmann::json;

// Keys carry the router's name before the dot here, because the call passes through the whole
// channel and not straight into one router.
TEST(WebhookChannel, EveryEndpointIsListedTextsOutsideTheTablesIncluded) {
    test_support::ChannelHost host;
    auto listed = host.call("query", "webhook_endpoint.list_webhook_endpoints");
    ASSERT_TRUE(listed.ok) << listed.message;
    // Records are looked up by id, so the test does not depend on the order in which the service
    // lists them.
    auto endpoints = test_support::records_by_id(listed.data);
    ASSERT_EQ(endpoints.size(), 3u);
    // An algorithm without a display text is shown as it is, while known ones read as "RsaSha256"
    // or "Ed25519". Unknown subscriptions stay in the list when it is read.
    EXPECT_EQ(endpoints["wh-ep-usage"]["signature_algorithm"], "ecdsa-p256");
    EXPECT_EQ(endpoints["wh-ep-usage"]["subscriptions"],
              json::parse(R"(["license.usage.incremented", "product.created", "*"])"));
    EXPECT_EQ(endpoints["wh-ep-all"]["signature_algorithm"], "RsaSha256");
    EXPECT_EQ(endpoints["wh-ep-all"]["created"], "2024-02-01T00:59:59+00:00");
    EXPECT_EQ(endpoints["wh-ep-licenses"]["signature_algorithm"], "Ed25519");
    EXPECT_EQ(endpoints["wh-ep-licenses"]["created"], "2024-05-01T12:30:00.250+00:00");
    // The account id comes from the fake's own options, so the test holds for whichever account it
    // is set up with.
    EXPECT_EQ(endpoints["wh-ep-licenses"]["account_id"], host.fake.options().account);
}

// One endpoint is created, read, changed, refused a change and deleted. The steps build on each
// other, so the calls that must succeed use fatal assertions.
TEST(WebhookChannel, AnEndpointsLifeAgainstTheService) {
    test_support::ChannelHost host;
    auto created =
        host.call("mutation", "webhook_endpoint.create_webhook_endpoint",
                  {{"url", "https://hooks.example.org/new"},
                   {"subscriptions", {"license.created", "license.usage.incremented", "*", "*"}},
                   {"signature_algorithm", "rsa-pss-sha256"},
                   {"environment_id", "env-1"}});
    ASSERT_TRUE(created.ok) << created.message;
    // The service assigns the id; the later steps address the endpoint by it.
    const std::string id = created.data["id"];
    // Writing is stricter than reading: "license.usage.incremented" is dropped from the input,
    // while the doubled "*" is kept twice.
    EXPECT_EQ(created.data["subscriptions"], json::parse(R"(["license.created", "*", "*"])"));
    EXPECT_EQ(created.data["signature_algorithm"], "RsaPssSha256");
    EXPECT_EQ(created.data["environment_id"], "env-1");
    EXPECT_TRUE(created.data["created"].get<std::string>().ends_with("+00:00"));

    auto read = host.call("query", "webhook_endpoint.get_webhook_endpoint", id);
    ASSERT_TRUE(read.ok) << read.message;
    // Reading back must give the same record that the creation answered.
    EXPECT_EQ(read.data, created.data);

    auto updated = host.call(
        "mutation", "webhook_endpoint.update_webhook_endpoint",
        json::array(
            {id, {{"subscriptions", {"product.created"}}, {"signature_algorithm", "RsaSha256"}}}));
    ASSERT_TRUE(updated.ok) << updated.message;
    // "product.created" is not a name that can be written, so an empty list is sent, and that
    // clears the subscriptions instead of leaving them alone.
    EXPECT_EQ(updated.data["subscriptions"], json::array());
    // "RsaSha256" is a display text; the input form is "rsa-sha256". The value is left out of the
    // change, so the algorithm from the creation stays.
    EXPECT_EQ(updated.data["signature_algorithm"], "RsaPssSha256");

    // The URL passes the host and is refused by the service, whose code and detail end up in the
    // message.
    auto refused = host.call("mutation", "webhook_endpoint.update_webhook_endpoint",
                             json::array({id, {{"url", "http://plain"}}}));
    EXPECT_EQ(refused.code, 400);
    EXPECT_EQ(refused.message,
              "Failed to update webhook endpoint: API Error URL_INVALID: must be a valid https "
              "URL");

    auto deleted = host.call("mutation", "webhook_endpoint.delete_webhook_endpoint", id);
    ASSERT_TRUE(deleted.ok) << deleted.message;
    EXPECT_EQ(deleted.data, json(nullptr));
    // A deletion looks the endpoint up first, so the second attempt fails at that lookup, under
    // "Failed to find" and not "Failed to delete".
    auto again = host.call("mutation", "webhook_endpoint.delete_webhook_endpoint", id);
    EXPECT_EQ(again.code, 404);
    EXPECT_TRUE(again.message.starts_with("Failed to find webhook endpoint: Resource not found "))
        << again.message;
}

TEST(WebhookChannel, EventsAreListedRetriedAndDeleted) {
    test_support::ChannelHost host;
    auto listed = host.call("query", "webhook_events.list_webhook_events", {{"page_size", 50}});
    ASSERT_TRUE(listed.ok) << listed.message;
    auto events = test_support::records_by_id(listed.data);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events["wh-ev-queued"]["status"], "QUEUED");
    EXPECT_EQ(events["wh-ev-queued"]["event"], "license.usage.incremented");
    EXPECT_EQ(events["wh-ev-failing"]["status"], "failing");
    EXPECT_EQ(events["wh-ev-failing"]["last_response_code"], 503);
    EXPECT_EQ(events["wh-ev-delivering"]["last_response_code"], nullptr);
    // The payload is passed on as text, not as a nested JSON object.
    EXPECT_TRUE(events["wh-ev-failed"]["payload"].is_string());

    auto retried = host.call("mutation", "webhook_events.retry_webhook_event", "wh-ev-failed");
    ASSERT_TRUE(retried.ok) << retried.message;
    // A retry answers with a new event that has its own id and the same payload; the failed one
    // stays until it is deleted below.
    EXPECT_NE(retried.data["id"], "wh-ev-failed");
    EXPECT_EQ(retried.data["status"], "delivering");
    EXPECT_EQ(retried.data["payload"], events["wh-ev-failed"]["payload"]);

    auto deleted = host.call("mutation", "webhook_events.delete_webhook_event", "wh-ev-failed");
    ASSERT_TRUE(deleted.ok) << deleted.message;
    // Deleting the original leaves nothing to fetch under its id. A direct read reports this as
    // "Failed to fetch", whereas the retry below reports "Failed to find" from its own lookup.
    auto gone = host.call("query", "webhook_events.get_webhook_event", "wh-ev-failed");
    EXPECT_EQ(gone.code, 404);
    EXPECT_TRUE(gone.message.starts_with("Failed to fetch webhook event: ")) << gone.message;
    auto not_retried = host.call("mutation", "webhook_events.retry_webhook_event", "wh-ev-failed");
    EXPECT_EQ(not_retried.code, 404);
    EXPECT_TRUE(not_retried.message.starts_with("Failed to find webhook event: "))
        << not_retried.message;
}

}  // namespace
