// webhook_events.* procedures: "webhook-events" -> WebhookEventResponse. Retry and delete fetch
// the event first and then address the id the service gave back.

#include "api/records/webhook_event.hpp"

#include <string>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "keygen/client.hpp"

namespace api::handlers {
namespace {

const CollectionCalls<records::WebhookEventResponse> kEvents{
    "webhook-events", records::kWebhookEventDocuments, "webhook event", "webhook events",
    Lookup::WholeRecord};

// The lambda receives the id from the fetched event, not the one the caller typed, and builds the
// path webhook-events/<found>/actions/retry from it. It can name kEvents without capturing it
// because that object has namespace scope. The request carries no body.
Result<records::WebhookEventResponse> retry_webhook_event(const AppContext&, std::string id) {
    return kEvents.change_found(std::move(id), "retry", [](std::string found) {
        return keygen::Request{
            .method = keygen::Method::Post,
            .segments = {std::string(kEvents.collection), std::move(found), "actions", "retry"}};
    });
}

}  // namespace

RpcRouter webhook_event_router() {
    RpcRouter r;
    // Only a list record is given and no create or update name, so events can be listed, fetched
    // and deleted here. Retry is added by hand below.
    add_collection_procedures<records::ListWebhookEventsRequestDto>(
        r, kEvents,
        {.list = "list_webhook_events",
         .get = "get_webhook_event",
         .remove = "delete_webhook_event"});
    r.mutation<std::string>("retry_webhook_event", &retry_webhook_event);
    return r;
}

}  // namespace api::handlers
