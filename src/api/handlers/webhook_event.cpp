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

constexpr std::string_view kCollection = "webhook-events";
constexpr std::string_view kFindContext = "Failed to find webhook event";

Result<WebhookEventResponse> fetch_event(std::string id, std::string_view context) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection), std::move(id)}};
    return request_one(request, records::kWebhookEventDocuments, context);
}

}  // namespace

Result<std::vector<WebhookEventResponse>> list_webhook_events(
    const AppContext&, std::optional<ListWebhookEventsRequestDto> in) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection)},
                            .query = records::webhook_list_query(in)};
    return request_list(request, records::kWebhookEventDocuments, "Failed to fetch webhook events");
}

Result<WebhookEventResponse> get_webhook_event(const AppContext&, std::string id) {
    return fetch_event(std::move(id), "Failed to fetch webhook event");
}

Result<WebhookEventResponse> retry_webhook_event(const AppContext&, std::string id) {
    auto found = fetch_event(std::move(id), kFindContext);
    if (!found) return tl::unexpected(std::move(found.error()));
    keygen::Request request{.method = keygen::Method::Post,
                            .segments = {std::string(kCollection), found->id, "actions", "retry"}};
    return request_one(request, records::kWebhookEventDocuments, "Failed to retry webhook event");
}

Result<Unit> delete_webhook_event(const AppContext&, std::string id) {
    auto found = fetch_event(std::move(id), kFindContext);
    if (!found) return tl::unexpected(std::move(found.error()));
    return delete_resource_without_content(kCollection, std::move(found->id),
                                           "Failed to delete webhook event");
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
