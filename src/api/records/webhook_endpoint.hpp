#pragma once
// The webhook-endpoint records: the procedures' inputs, the result record, the signature-algorithm
// and event-name vocabularies, the reading of the service's endpoint resource and the request
// documents.

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <vector>

#include "api/json.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/webhook_list.hpp"
#include "json/decode.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

inline constexpr std::string_view kWebhookEndpointLogTarget =
    "quorlan_lib::api::handlers::webhook_endpoint";

struct CreateWebhookEndpointRequestDto {
    std::string url;
    std::optional<std::vector<std::string>> subscriptions;
    std::optional<std::string> signature_algorithm;
    std::optional<std::string> environment_id;

    static constexpr std::string_view type_name = "CreateWebhookEndpointRequestDto";
    static constexpr auto fields() {
        using R = CreateWebhookEndpointRequestDto;
        return std::make_tuple(jsonio::field("url", &R::url),
                               jsonio::field("subscriptions", &R::subscriptions),
                               jsonio::field("signature_algorithm", &R::signature_algorithm),
                               jsonio::field("environment_id", &R::environment_id));
    }
};

/// No environment: an endpoint keeps the one it was created in.
struct UpdateWebhookEndpointRequestDto {
    std::optional<std::string> url;
    std::optional<std::vector<std::string>> subscriptions;
    std::optional<std::string> signature_algorithm;

    static constexpr std::string_view type_name = "UpdateWebhookEndpointRequestDto";
    static constexpr auto fields() {
        using R = UpdateWebhookEndpointRequestDto;
        return std::make_tuple(jsonio::field("url", &R::url),
                               jsonio::field("subscriptions", &R::subscriptions),
                               jsonio::field("signature_algorithm", &R::signature_algorithm));
    }
};

enum class SignatureAlgorithm { Ed25519, RsaPssSha256, RsaSha256 };

/// "ed25519", "rsa-pss-sha256" or "rsa-sha256", exactly; anything else gives nothing.
std::optional<SignatureAlgorithm> parse_signature_algorithm(std::string_view text);
/// What the service is sent: the same lower-case text.
std::string_view signature_algorithm_wire_text(SignatureAlgorithm algorithm);

/// The 25 event names an endpoint may subscribe to, "*" standing for every event. An event is
/// kept as its name, which is also what the service is sent.
using WebhookEventType = std::string_view;

/// The name when it is one of the 25, matched exactly; nothing otherwise.
std::optional<WebhookEventType> parse_webhook_event_type(std::string_view text);
/// The names that parse, in input order, duplicates kept; the others are dropped.
std::vector<WebhookEventType> parse_subscriptions(const std::vector<std::string>& texts);

struct WebhookEndpointResponse {
    std::string id;
    std::string url;
    std::vector<std::string> subscriptions;
    std::string signature_algorithm;
    std::string created;
    std::string updated;
    std::optional<std::string> account_id;
    std::optional<std::string> environment_id;

    static constexpr bool is_result = true;
    static constexpr std::string_view type_name = "WebhookEndpointResponse";
    static constexpr auto fields() {
        using R = WebhookEndpointResponse;
        return std::make_tuple(jsonio::field("id", &R::id), jsonio::field("url", &R::url),
                               jsonio::field("subscriptions", &R::subscriptions),
                               jsonio::field("signature_algorithm", &R::signature_algorithm),
                               jsonio::field("created", &R::created),
                               jsonio::field("updated", &R::updated),
                               jsonio::field("account_id", &R::account_id),
                               jsonio::field("environment_id", &R::environment_id));
    }
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: an algorithm or
/// subscription name the host does not know is passed on as sent (and logged); the timestamps are
/// written again in UTC.
extern const DocumentReader<WebhookEndpointResponse> kWebhookEndpointDocuments;

/// The create and update documents: unset members, and an algorithm text the host does not know,
/// are left out; a set subscription list is sent with its known names only, also when none is
/// left. Creation also carries the environment relationship when one is given.
json webhook_endpoint_create_document(const CreateWebhookEndpointRequestDto& in);
json webhook_endpoint_update_document(const UpdateWebhookEndpointRequestDto& in);

}  // namespace api::records
