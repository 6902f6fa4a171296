#include "api/records/webhook_event.hpp"

#include <array>

#include "api/records/resource_reader.hpp"
#include "api/vocabulary.hpp"

namespace api::records {

namespace {

constexpr std::array<VocabularyEntry, 4> kDeliveryStatusEntries = {{
    {"DELIVERING", "delivering"},
    {"DELIVERED", "delivered"},
    {"FAILING", "failing"},
    {"FAILED", "failed"},
}};

}  // namespace

tl::expected<WebhookEventResponse, keygen::ClientError> WebhookEventResponse::from_resource(
    const keygen::Resource& resource) {
    ResourceReader read(resource, "webhook event", kWebhookEventLogTarget);
    WebhookEventResponse out;
    out.id = resource.id;
    out.endpoint = read.required_string("endpoint");
    out.payload = read.required_value("payload");
    out.event = read.required_string("event");
    out.status = read.required_vocabulary("status", kDeliveryStatusEntries, "delivery status");
    out.last_response_code = read.optional_int32("lastResponseCode");
    out.last_response_body = read.optional_string("lastResponseBody");
    out.created = read.required_utc_datetime("created");
    out.updated = read.required_utc_datetime("updated");
    out.account_id = read.relationship_id("account");
    return read.finish(std::move(out));
}

}  // namespace api::records
