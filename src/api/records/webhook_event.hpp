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
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/webhook_list.hpp"
#include "json/decode.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

inline constexpr std::string_view kWebhookEventLogTarget =
    "quorlan_lib::api::handlers::webhook_event";

struct WebhookEventResponse {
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
    static constexpr auto fields() {
        using R = WebhookEventResponse;
        return std::make_tuple(
            jsonio::field("id", &R::id), jsonio::field("endpoint", &R::endpoint),
            jsonio::field("payload", &R::payload), jsonio::field("event", &R::event),
            jsonio::field("status", &R::status),
            jsonio::field("last_response_code", &R::last_response_code),
            jsonio::field("last_response_body", &R::last_response_body),
            jsonio::field("created", &R::created), jsonio::field("updated", &R::updated),
            jsonio::field("account_id", &R::account_id));
    }
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a delivery state the host
/// does not know is passed on as sent (and logged); the timestamps are written again in UTC.
extern const DocumentReader<WebhookEventResponse> kWebhookEventDocuments;

}  // namespace api::records
