// Webhook events of the fake licensing service: listed, read and deleted as a collection, retried
// as the service does it (a new event for the same delivery), and events to start with in every
// delivery state (one in a state, and one of an event name, outside the host's tables).

#include <string>
#include <vector>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {

namespace {

/// POST webhook-events/:id/actions/retry: a new event, delivering, for the same payload.
RouteHandler retry(FakeKeygen* fake) {
    return [fake](const Call& call) {
        auto event = fake->store().find("webhook-events", call.param("id"));
        if (!event) return not_found("webhook event", call.param("id"));
        Record again{.id = "",
                     .type = "webhook-events",
                     .attributes = event->attributes,
                     .relationships = event->relationships};
        again.attributes["status"] = "DELIVERING";
        again.attributes["lastResponseCode"] = nullptr;
        again.attributes["lastResponseBody"] = nullptr;
        again.attributes.erase("created");
        again.attributes.erase("updated");
        Reply reply;
        reply.status = 201;
        reply.body = {{"data", resource_json(*fake, fake->store().insert(std::move(again)))}};
        return reply;
    };
}

struct SeedEvent {
    const char* id;
    const char* endpoint;
    const char* event;
    const char* status;
    json last_response_code;
    json last_response_body;
};

const std::vector<SeedEvent> kSeedEvents = {
    {"wh-ev-delivered", "https://hooks.example.org/licenses", "license.created", "DELIVERED", 200,
     "ok"},
    {"wh-ev-delivering", "https://hooks.example.org/all", "machine.created", "DELIVERING", nullptr,
     nullptr},
    {"wh-ev-failing", "https://hooks.example.org/all", "user.banned", "FAILING", 503,
     "<html>unavailable</html>"},
    {"wh-ev-failed", "https://hooks.example.org/licenses", "license.expired", "FAILED", 500,
     "internal error"},
    // A state and an event name the host has no text for.
    {"wh-ev-queued", "https://hooks.example.org/usage", "license.usage.incremented", "QUEUED",
     nullptr, nullptr},
};

}  // namespace

void install_webhook_events(FakeKeygen& fake) {
    // The service lists events by "events[]" and links only the pages next to the one shown.
    install_collection(fake, {.type = "webhook-events",
                              .singular = "webhook event",
                              .filters = {{"events[]", attribute_is("event")}},
                              .on_create = nullptr,
                              .on_update = nullptr,
                              .first_and_last_links = false});
    fake.route("POST", "webhook-events/:id/actions/retry", retry(&fake));
    for (const auto& seed : kSeedEvents) {
        // The service sends the payload as the JSON text it delivered.
        json payload = {{"meta", {{"event", seed.event}}},
                        {"data", {{"id", std::string(seed.id) + "-subject"}}}};
        Record event{.id = seed.id,
                     .type = "webhook-events",
                     .attributes = {{"endpoint", seed.endpoint},
                                    {"payload", payload.dump()},
                                    {"event", seed.event},
                                    {"status", seed.status},
                                    {"lastResponseCode", seed.last_response_code},
                                    {"lastResponseBody", seed.last_response_body},
                                    {"apiVersion", "1.7"}},
                     .relationships = json::object()};
        fake.store().insert(std::move(event));
    }
    // More than the service's largest page, when asked for.
    for (std::size_t i = 1; i <= fake.options().webhook_events; ++i) {
        json payload = {{"meta", {{"event", "license.created"}}},
                        {"data", {{"id", "seeded-subject-" + std::to_string(i)}}}};
        Record event{.id = "",
                     .type = "webhook-events",
                     .attributes = {{"endpoint", kSeedEvents.front().endpoint},
                                    {"payload", payload.dump()},
                                    {"event", "license.created"},
                                    {"status", "DELIVERED"},
                                    {"lastResponseCode", 200},
                                    {"lastResponseBody", "ok"},
                                    {"apiVersion", "1.7"}},
                     .relationships = json::object()};
        fake.store().insert(std::move(event));
    }
}

}  // namespace fake_keygen
