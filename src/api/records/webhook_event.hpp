#pragma once
// The webhook-event result record, the delivery-state vocabulary and the reading of the service's
// webhook-event resource.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>

#include "api/json.hpp"
#include "api/records/description.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/webhook_list.hpp"
#include "json/decode.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct WebhookEventFields;

struct WebhookEventResponse : Described<WebhookEventResponse, Slot::Result, WebhookEventFields> {
    std::string id;
    std::string endpoint;
    /// As the service sent it: a JSON text stays a string, an object stays an object.
    nlohmann::json payload;
    std::string event;
    std::string status;
    std::optional<std::int32_t> last_response_code;
    std::optional<std::string> last_response_body;
    std::string created;
    std::string updated;
    std::optional<std::string> account_id;

    static constexpr bool is_result = true;
    static constexpr std::string_view type_name = "WebhookEventResponse";
};

/// The delivery states the service writes upper-case, shown lower-case.
extern const Vocabulary kDeliveryStatusTexts;

/// Every webhook-event field: the interface's member and the service's attribute or relationship.
struct WebhookEventFields {
    static constexpr ResourceShape shape{
        .collection = "webhook-events",
        .log_target = "quorlan_lib::api::handlers::webhook_event",
        .noun = "webhook event",
        .names = {"WebhookEventDocument", "WebhookEventListDocument", "WebhookEventData",
                  "WebhookEventAttributes", "WebhookEventRelationships"}};
    static constexpr auto list = [] {
        using R = WebhookEventResponse;
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("endpoint", "endpoint").in_result(&R::endpoint),
            attribute("payload", "payload").in_result(&R::payload),
            attribute("event", "event").in_result(&R::event),
            attribute("status", "status").in_result(&R::status).known(&kDeliveryStatusTexts),
            attribute("last_response_code", "lastResponseCode").in_result(&R::last_response_code),
            attribute("last_response_body", "lastResponseBody").in_result(&R::last_response_body),
            attribute("created", "created").in_result(&R::created).read(ReadAs::UtcDatetime),
            attribute("updated", "updated").in_result(&R::updated).read(ReadAs::UtcDatetime),
            relationship("account_id", "account", {}, RecordReader::Linkage::IdAndType)
                .in_result(&R::account_id));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a delivery state the host
/// does not know is passed on as sent (and logged); the timestamps are written again in UTC.
extern const DocumentReader<WebhookEventResponse> kWebhookEventDocuments;

}  // namespace api::records
