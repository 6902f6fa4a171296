#include "api/records/webhook_event.hpp"

#include <array>

#include "api/vocabulary.hpp"

namespace api::records {

namespace {

constexpr std::array<VocabularyEntry, 4> kDeliveryStatusEntries = {{
    {"DELIVERING", "delivering"},
    {"DELIVERED", "delivered"},
    {"FAILING", "failing"},
    {"FAILED", "failed"},
}};

tl::expected<WebhookEventResponse, keygen::ClientError> read_webhook_event_data(
    const jsonio::JsonValue& value) {
    WebhookEventResponse out;
    RecordReader data =
        RecordReader::resource(value, "WebhookEventData", kWebhookEventLogTarget, out.id);
    RecordReader read = data.record_or_empty("attributes", "WebhookEventAttributes");
    out.endpoint = read.text("endpoint");
    out.payload = read.value("payload");
    out.event = read.text("event");
    out.status = read.vocabulary("status", kDeliveryStatusEntries, "delivery status");
    out.last_response_code = read.optional_int32("lastResponseCode");
    out.last_response_body = read.optional_text("lastResponseBody");
    out.created = read.utc_datetime("created");
    out.updated = read.utc_datetime("updated");
    RecordReader relationships = data.record_or_empty("relationships", "WebhookEventRelationships");
    out.account_id = relationships.relationship_id("account", RecordReader::Linkage::IdAndType);
    if (auto read_all = read.finish(); !read_all) return tl::unexpected(read_all.error());
    return out;
}

}  // namespace

const DocumentReader<WebhookEventResponse> kWebhookEventDocuments{
    "WebhookEventDocument", "WebhookEventListDocument", read_webhook_event_data};

}  // namespace api::records
