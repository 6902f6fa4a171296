#include "api/records/webhook_endpoint.hpp"

#include <array>

#include "api/vocabulary.hpp"
#include "keygen/document.hpp"

namespace api::records {

namespace {

constexpr std::array<std::string_view, 3> kAlgorithmInputTexts = {"ed25519", "rsa-pss-sha256",
                                                                  "rsa-sha256"};

// The service writes an algorithm either in its own upper-case form or as the input text.
constexpr std::array<VocabularyEntry, 6> kAlgorithmEntries = {{
    {"ED25519", "Ed25519"},
    {"ed25519", "Ed25519"},
    {"RSA_2048_PSS_SHA256", "RsaPssSha256"},
    {"rsa-pss-sha256", "RsaPssSha256"},
    {"RSA_2048_PKCS1_SHA256", "RsaSha256"},
    {"rsa-sha256", "RsaSha256"},
}};

// Names read the same on both sides; the table also tells which names the host knows.
constexpr std::string_view kEventNames[] = {"account.billing.updated",
                                            "account.plan.updated",
                                            "account.updated",
                                            "license.created",
                                            "license.deleted",
                                            "license.expired",
                                            "license.reinstated",
                                            "license.renewed",
                                            "license.revoked",
                                            "license.suspended",
                                            "license.updated",
                                            "license.validation.failed",
                                            "license.validation.succeeded",
                                            "machine.created",
                                            "machine.deleted",
                                            "machine.heartbeat.dead",
                                            "machine.heartbeat.ping",
                                            "machine.heartbeat.reset",
                                            "machine.updated",
                                            "user.banned",
                                            "user.created",
                                            "user.deleted",
                                            "user.unbanned",
                                            "user.updated",
                                            "*"};
constexpr auto kEventEntries = same_on_both_sides(kEventNames);

constexpr std::string_view kCollection = "webhook-endpoints";

/// Unset fields, and an algorithm text the host does not know, are left out; a set subscription
/// list is sent with its known names only, also when none is left.
json endpoint_attributes(const std::optional<std::string>& url,
                         const std::optional<std::vector<std::string>>& subscriptions,
                         const std::optional<std::string>& signature_algorithm) {
    json attributes = json::object();
    if (url) attributes["url"] = *url;
    if (subscriptions) {
        json names = json::array();
        for (auto name : parse_subscriptions(*subscriptions)) names.push_back(name);
        attributes["subscriptions"] = std::move(names);
    }
    if (signature_algorithm) {
        if (auto algorithm = parse_signature_algorithm(*signature_algorithm)) {
            attributes["signatureAlgorithm"] =
                std::string(signature_algorithm_wire_text(*algorithm));
        }
    }
    return attributes;
}

tl::expected<WebhookEndpointResponse, keygen::ClientError> read_webhook_endpoint_data(
    const jsonio::JsonValue& value) {
    WebhookEndpointResponse out;
    RecordReader data =
        RecordReader::resource(value, "WebhookEndpointData", kWebhookEndpointLogTarget, out.id);
    RecordReader read = data.record_or_empty("attributes", "WebhookEndpointAttributes");
    out.url = read.text("url");
    // Passed on as sent; the table only tells which names to report as unknown.
    out.subscriptions =
        read.vocabulary_list_or_empty("subscriptions", kEventEntries, "webhook event name");
    out.signature_algorithm =
        read.vocabulary("signatureAlgorithm", kAlgorithmEntries, "signature algorithm");
    out.created = read.utc_datetime("created");
    out.updated = read.utc_datetime("updated");
    RecordReader relationships =
        data.record_or_empty("relationships", "WebhookEndpointRelationships");
    out.account_id = relationships.relationship_id("account", RecordReader::Linkage::IdAndType);
    out.environment_id =
        relationships.relationship_id("environment", RecordReader::Linkage::IdAndType);
    if (auto read_all = read.finish(); !read_all) return tl::unexpected(read_all.error());
    return out;
}

}  // namespace

const DocumentReader<WebhookEndpointResponse> kWebhookEndpointDocuments{
    "WebhookEndpointDocument", "WebhookEndpointListDocument", read_webhook_endpoint_data};

std::optional<SignatureAlgorithm> parse_signature_algorithm(std::string_view text) {
    for (std::size_t i = 0; i < kAlgorithmInputTexts.size(); ++i) {
        if (kAlgorithmInputTexts[i] == text) return static_cast<SignatureAlgorithm>(i);
    }
    return std::nullopt;
}

std::string_view signature_algorithm_wire_text(SignatureAlgorithm algorithm) {
    return kAlgorithmInputTexts[static_cast<std::size_t>(algorithm)];
}

std::optional<WebhookEventType> parse_webhook_event_type(std::string_view text) {
    auto name = find_service_text(kEventEntries, text);
    if (!name) return std::nullopt;
    return *name;
}

std::vector<WebhookEventType> parse_subscriptions(const std::vector<std::string>& texts) {
    std::vector<WebhookEventType> out;
    for (const auto& text : texts) {
        if (auto event = parse_webhook_event_type(text)) out.push_back(*event);
    }
    return out;
}

json webhook_endpoint_create_document(const CreateWebhookEndpointRequestDto& in) {
    std::optional<json> relationships;
    if (in.environment_id) {
        relationships = json{{"environment", keygen::linkage("environments", *in.environment_id)}};
    }
    return keygen::resource_document(
        kCollection, endpoint_attributes(in.url, in.subscriptions, in.signature_algorithm),
        std::move(relationships));
}

json webhook_endpoint_update_document(const UpdateWebhookEndpointRequestDto& in) {
    return keygen::resource_document(
        kCollection, endpoint_attributes(in.url, in.subscriptions, in.signature_algorithm));
}

}  // namespace api::records
