#include "api/records/webhook_event.hpp"

#include <array>

#include "api/records/record_reader.hpp"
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
    RecordReader read = RecordReader::attributes_of(resource, kWebhookEventLogTarget);
    WebhookEventResponse out;
    out.id = resource.id;
    out.endpoint = read.text("endpoint");
    out.payload = read.value("payload");
    out.event = read.text("event");
    out.status = read.vocabulary("status", kDeliveryStatusEntries, "delivery status");
    out.last_response_code = read.optional_int32("lastResponseCode");
    out.last_response_body = read.optional_text("lastResponseBody");
    out.created = read.utc_datetime("created");
    out.updated = read.utc_datetime("updated");
    RecordReader relationships = read.sibling(resource.relationships, "ResourceRelationships");
    out.account_id = relationships.relationship_id("account", RecordReader::Linkage::IdAndType);
    if (auto read_all = read.finish(); !read_all) return tl::unexpected(read_all.error());
    return out;
}

}  // namespace api::records
