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

constexpr ResourceShape kShape{.collection = "webhook-events",
                               .log_target = kWebhookEventLogTarget,
                               .data_name = "WebhookEventData",
                               .attributes_name = "WebhookEventAttributes",
                               .relationships_name = "WebhookEventRelationships"};

}  // namespace

const Vocabulary kDeliveryStatusTexts{"delivery status", kDeliveryStatusEntries};

const DocumentReader<WebhookEventResponse> kWebhookEventDocuments{
    "WebhookEventDocument", "WebhookEventListDocument",
    &read_described<WebhookEventResponse, kShape, WebhookEventFields::list>};

}  // namespace api::records
