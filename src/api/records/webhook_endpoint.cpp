/*
 * Tells which signature algorithms and webhook event names the host knows and how they read on
 * each side. Each vocabulary joins a table for texts coming from the service with a function that
 * picks what may be sent back, and that function goes through the public parser, so parsing and
 * sending accept the same texts. The tables are constant and no call changes state.
 */
#include "api/records/webhook_endpoint.hpp"

#include <array>

#include "api/vocabulary.hpp"

namespace api::records {

namespace {

// The order must match the enumerators of SignatureAlgorithm, because the position here is cast to
// the enum and back: "rsa-pss-sha256" is at 1, which is RsaPssSha256. Reordering only one of the
// two would silently swap algorithms.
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
// Built from the names, so a new event is added in kEventNames alone.
constexpr auto kEventEntries = same_on_both_sides(kEventNames);

std::optional<std::string> known_event_name(std::string_view text) {
    auto name = parse_webhook_event_type(text);
    if (!name) return std::nullopt;
    return std::string(*name);
}

// The detour through the enum lets only the three lower-case input texts pass: "rsa-sha256" comes
// back unchanged, while "RSA_2048_PKCS1_SHA256", which the reading table does know, gives nothing.
std::optional<std::string> known_algorithm(std::string_view text) {
    auto algorithm = parse_signature_algorithm(text);
    if (!algorithm) return std::nullopt;
    return std::string(signature_algorithm_wire_text(*algorithm));
}

}  // namespace

const Vocabulary kWebhookEventNameTexts{"webhook event name", kEventEntries, &known_event_name};
const Vocabulary kSignatureAlgorithmTexts{"signature algorithm", kAlgorithmEntries,
                                          &known_algorithm};

const DocumentReader<WebhookEndpointResponse> kWebhookEndpointDocuments =
    documents_of<WebhookEndpointResponse>();

std::optional<SignatureAlgorithm> parse_signature_algorithm(std::string_view text) {
    for (std::size_t i = 0; i < kAlgorithmInputTexts.size(); ++i) {
        // The comparison is exact, so "ED25519" or an empty text matches no entry and falls
        // through to nothing.
        if (kAlgorithmInputTexts[i] == text) return static_cast<SignatureAlgorithm>(i);
    }
    return std::nullopt;
}

std::string_view signature_algorithm_wire_text(SignatureAlgorithm algorithm) {
    // The index is not checked: a new enumerator needs its text at the same position in the array.
    return kAlgorithmInputTexts[static_cast<std::size_t>(algorithm)];
}

std::optional<WebhookEventType> parse_webhook_event_type(std::string_view text) {
    // "*" is an ordinary entry here, not a pattern: "*" is found, "license.*" is not.
    auto name = find_service_text(kEventEntries, text);
    if (!name) return std::nullopt;
    return *name;
}

std::vector<WebhookEventType> parse_subscriptions(const std::vector<std::string>& texts) {
    std::vector<WebhookEventType> out;
    for (const auto& text : texts) {
        // An unknown name is no error: {"user.created", "x", "user.created"} gives "user.created"
        // twice, and a list of unknown names gives an empty one.
        if (auto event = parse_webhook_event_type(text)) out.push_back(*event);
    }
    return out;
}

}  // namespace api::records
