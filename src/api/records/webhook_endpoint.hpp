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
#include "api/records/description.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/webhook_list.hpp"
#include "json/decode.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct WebhookEndpointFields;

struct CreateWebhookEndpointRequestDto
    : Described<CreateWebhookEndpointRequestDto, Slot::Create, WebhookEndpointFields> {
    std::string url;
    std::optional<std::vector<std::string>> subscriptions;
    std::optional<std::string> signature_algorithm;
    std::optional<std::string> environment_id;

    static constexpr std::string_view type_name = "CreateWebhookEndpointRequestDto";
};

/// No environment: an endpoint keeps the one it was created in.
struct UpdateWebhookEndpointRequestDto
    : Described<UpdateWebhookEndpointRequestDto, Slot::Update, WebhookEndpointFields> {
    std::optional<std::string> url;
    std::optional<std::vector<std::string>> subscriptions;
    std::optional<std::string> signature_algorithm;

    static constexpr std::string_view type_name = "UpdateWebhookEndpointRequestDto";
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

struct WebhookEndpointResponse
    : Described<WebhookEndpointResponse, Slot::Result, WebhookEndpointFields> {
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
};

/// Event names read the same on both sides, an algorithm as the service or the interface writes
/// it; only the names and algorithms the host knows are sent.
extern const Vocabulary kWebhookEventNameTexts;
extern const Vocabulary kSignatureAlgorithmTexts;

/// Every webhook-endpoint field: the interface's member, the service's attribute or
/// relationship, and which records carry it. In the create and update documents (document_of()),
/// unset members, and an algorithm text the host does not know, are left out; a set subscription
/// list is sent with its known names only, also when none is left. Creation also carries the
/// environment relationship when one is given.
struct WebhookEndpointFields {
    static constexpr ResourceShape shape{
        .collection = "webhook-endpoints",
        .log_target = "quorlan_lib::api::handlers::webhook_endpoint",
        .noun = "webhook endpoint",
        .names = {"WebhookEndpointDocument", "WebhookEndpointListDocument", "WebhookEndpointData",
                  "WebhookEndpointAttributes", "WebhookEndpointRelationships"}};
    static constexpr auto list = [] {
        using R = WebhookEndpointResponse;
        using C = CreateWebhookEndpointRequestDto;
        using U = UpdateWebhookEndpointRequestDto;
        using Linkage = RecordReader::Linkage;
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("url", "url").in_result(&R::url).in_create(&C::url).in_update(&U::url),
            // Passed on as sent; the table only tells which names to report as unknown.
            attribute("subscriptions", "subscriptions")
                .in_result(&R::subscriptions)
                .in_create(&C::subscriptions)
                .in_update(&U::subscriptions)
                .known(&kWebhookEventNameTexts),
            attribute("signature_algorithm", "signatureAlgorithm")
                .in_result(&R::signature_algorithm)
                .in_create(&C::signature_algorithm)
                .in_update(&U::signature_algorithm)
                .known(&kSignatureAlgorithmTexts),
            attribute("created", "created").in_result(&R::created).read(ReadAs::UtcDatetime),
            attribute("updated", "updated").in_result(&R::updated).read(ReadAs::UtcDatetime),
            relationship("account_id", "account", {}, Linkage::IdAndType).in_result(&R::account_id),
            relationship("environment_id", "environment", "environments", Linkage::IdAndType)
                .in_result(&R::environment_id)
                .in_create(&C::environment_id));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: an algorithm or
/// subscription name the host does not know is passed on as sent (and logged); the timestamps are
/// written again in UTC.
extern const DocumentReader<WebhookEndpointResponse> kWebhookEndpointDocuments;

}  // namespace api::records
