// webhook_events.* procedures: "webhook-events" -> WebhookEventResponse. Retry and delete fetch
// the event first and then address the id the service gave back.

#include "api/records/webhook_event.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "keygen/client.hpp"

namespace api::handlers {

namespace webhook_event {

using records::ListWebhookEventsRequestDto;
using records::WebhookEventResponse;

namespace {

const CollectionCalls<WebhookEventResponse> kEvents{
    "webhook-events", records::kWebhookEventDocuments, "webhook event", "webhook events"};

}  // namespace

Result<std::vector<WebhookEventResponse>> list_webhook_events(
    const AppContext&, std::optional<ListWebhookEventsRequestDto> in) {
    return kEvents.list(records::webhook_list_query(in));
}

Result<WebhookEventResponse> get_webhook_event(const AppContext&, std::string id) {
    return kEvents.get(std::move(id));
}

Result<WebhookEventResponse> retry_webhook_event(const AppContext&, std::string id) {
    return kEvents.change_fetched(std::move(id), "retry", [](std::string found) {
        return keygen::Request{
            .method = keygen::Method::Post,
            .segments = {std::string(kEvents.collection), std::move(found), "actions", "retry"}};
    });
}

Result<Unit> delete_webhook_event(const AppContext&, std::string id) {
    return kEvents.delete_fetched(std::move(id));
}

}  // namespace webhook_event

RpcRouter webhook_event_router() {
    namespace h = webhook_event;
    RpcRouter r;
    r.query<jsonio::OptionalRecord<h::ListWebhookEventsRequestDto>>("list_webhook_events",
                                                                    &h::list_webhook_events);
    r.query<std::string>("get_webhook_event", &h::get_webhook_event);
    r.mutation<std::string>("retry_webhook_event", &h::retry_webhook_event);
    r.mutation<std::string>("delete_webhook_event", &h::delete_webhook_event);
    return r;
}

}  // namespace api::handlers
