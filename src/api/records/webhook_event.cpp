/*
 * Supplies the table that turns the service's delivery states into lower-case text, and the reader
 * that builds webhook-event records.
 */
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

}  // namespace

// No sending function is given: these states are only read.
const Vocabulary kDeliveryStatusTexts{"delivery status", kDeliveryStatusEntries};

const DocumentReader<WebhookEventResponse> kWebhookEventDocuments =
    documents_of<WebhookEventResponse>();

}  // namespace api::records
