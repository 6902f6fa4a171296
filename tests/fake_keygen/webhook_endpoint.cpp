// Webhook endpoints of the fake licensing service: the standard collection, service defaults on
// create, and endpoints to start with (one signing with an algorithm, and subscribed to names,
// outside the host's tables).

#include <string>
#include <vector>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {

namespace {

// Each inner pair begins with a string, so the outer list becomes a JSON object, while {"*"} with
// its single element becomes the array ["*"].
const json kEndpointDefaults = {
    {"subscriptions", {"*"}},
    {"signatureAlgorithm", "ed25519"},
    {"apiVersion", "1.7"},
};

std::optional<Reply> check_endpoint(Record& endpoint) {
    auto url = endpoint.attributes.find("url");
    if (url == endpoint.attributes.end() || !url->is_string() || url->get<std::string>().empty())
        return invalid_attribute("url", "URL_BLANK", "can't be blank");
    if (!url->get<std::string>().starts_with("https://"))
        return invalid_attribute("url", "URL_INVALID", "must be a valid https URL");
    return std::nullopt;
}

// Fills in the defaults first and checks afterwards. The url has no default, so leaving it out is
// still refused, though the record has by then been given the other attributes.
std::optional<Reply> complete_endpoint(Record& endpoint) {
    for (const auto& [attribute, value] : kEndpointDefaults.items()) {
        if (!endpoint.attributes.contains(attribute)) endpoint.attributes[attribute] = value;
    }
    return check_endpoint(endpoint);
}

struct SeedEndpoint {
    const char* id;
    const char* url;
    std::vector<std::string> subscriptions;
    const char* algorithm;
    // Stored as both "created" and "updated". The seeds vary the form on purpose of coverage:
    // "2024-01-31T23:59:59-01:00" is 00:59:59 on 1 February in UTC, and another seed has a
    // fraction of a second.
    const char* created;
};

const std::vector<SeedEndpoint> kSeedEndpoints = {
    {"wh-ep-licenses",
     "https://hooks.example.org/licenses",
     {"license.created", "license.expired", "license.renewed"},
     "ed25519",
     "2024-05-01T14:30:00.25+02:00"},
    {"wh-ep-all",
     "https://hooks.example.org/all",
     {"*"},
     "RSA_2048_PKCS1_SHA256",
     "2024-01-31T23:59:59-01:00"},
    // An algorithm and event names the host has no text for.
    {"wh-ep-usage",
     "https://hooks.example.org/usage",
     {"license.usage.incremented", "product.created", "*"},
     "ecdsa-p256",
     "2024-06-01T08:00:00Z"},
};

// Used by the create and the update rules alike. "created" and "updated" are not listed; the seeds
// set them by building their records directly.
const std::vector<std::string> kEndpointAttributes = {"url", "subscriptions", "signatureAlgorithm",
                                                      "apiVersion"};

}  // namespace

void install_webhook_endpoints(FakeKeygen& fake) {
    install_collection(
        fake, {.type = "webhook-endpoints",
               .singular = "webhook endpoint",
               .filters = {},
               .create_rules = DocumentRules{.attributes = kEndpointAttributes,
                                             .relationships = {"product", "environment"},
                                             .required_attributes = {"url"}},
               .update_rules = DocumentRules{.attributes = kEndpointAttributes},
               .on_create = complete_endpoint,
               .on_update = [](const Record&, Record& after) { return check_endpoint(after); }});
    // These records bypass the document rules, so they can hold the two timestamps as well as the
    // listed attributes.
    for (const auto& seed : kSeedEndpoints) {
        Record endpoint{.id = seed.id,
                        .type = "webhook-endpoints",
                        .attributes = {{"url", seed.url},
                                       {"subscriptions", seed.subscriptions},
                                       {"signatureAlgorithm", seed.algorithm},
                                       {"created", seed.created},
                                       {"updated", seed.created}},
                        .relationships = json::object()};
        complete_endpoint(endpoint);
        fake.store().insert(std::move(endpoint));
    }
    // More than the service's largest page, when asked for.
    for (std::size_t i = 1; i <= fake.options().webhook_endpoints; ++i) {
        // Only the url is set, so complete_endpoint supplies all three defaults. A count of 2 adds
        // URLs ending in "endpoint-1" and "endpoint-2"; a count of 0 adds nothing.
        Record endpoint{
            .id = "",
            .type = "webhook-endpoints",
            .attributes = {{"url", "https://hooks.example.org/endpoint-" + std::to_string(i)}}};
        complete_endpoint(endpoint);
        fake.store().insert(std::move(endpoint));
    }
}

}  // namespace fake_keygen
