// webhook_endpoint.* procedures: input record -> "webhook-endpoints" -> WebhookEndpointResponse.
// Update and delete fetch the endpoint first and then address the id the service gave back.

#include "api/records/webhook_endpoint.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "keygen/client.hpp"

namespace api::handlers {

namespace webhook_endpoint {

using records::CreateWebhookEndpointRequestDto;
using records::ListWebhookEndpointsRequestDto;
using records::UpdateWebhookEndpointRequestDto;
using records::WebhookEndpointResponse;

namespace {

const CollectionCalls<WebhookEndpointResponse> kEndpoints{"webhook-endpoints",
                                                          records::kWebhookEndpointDocuments,
                                                          "webhook endpoint", "webhook endpoints"};

}  // namespace

Result<std::vector<WebhookEndpointResponse>> list_webhook_endpoints(
    const AppContext&, std::optional<ListWebhookEndpointsRequestDto> in) {
    return kEndpoints.list(records::webhook_list_query(in));
}

Result<WebhookEndpointResponse> get_webhook_endpoint(const AppContext&, std::string id) {
    return kEndpoints.get(std::move(id));
}

Result<WebhookEndpointResponse> create_webhook_endpoint(const AppContext&,
                                                        CreateWebhookEndpointRequestDto in) {
    return kEndpoints.create(records::webhook_endpoint_create_document(in));
}

Result<WebhookEndpointResponse> update_webhook_endpoint(const AppContext&, std::string id,
                                                        UpdateWebhookEndpointRequestDto in) {
    return kEndpoints.change_fetched(std::move(id), "update", [&](std::string found) {
        return keygen::Request{.method = keygen::Method::Patch,
                               .segments = {std::string(kEndpoints.collection), std::move(found)},
                               .body = records::webhook_endpoint_update_document(in)};
    });
}

Result<Unit> delete_webhook_endpoint(const AppContext&, std::string id) {
    return kEndpoints.delete_fetched(std::move(id));
}

}  // namespace webhook_endpoint

RpcRouter webhook_endpoint_router() {
    namespace h = webhook_endpoint;
    RpcRouter r;
    r.query<jsonio::OptionalRecord<h::ListWebhookEndpointsRequestDto>>("list_webhook_endpoints",
                                                                       &h::list_webhook_endpoints);
    r.query<std::string>("get_webhook_endpoint", &h::get_webhook_endpoint);
    r.mutation<h::CreateWebhookEndpointRequestDto>("create_webhook_endpoint",
                                                   &h::create_webhook_endpoint);
    r.mutation<jsonio::IdAndRecord<h::UpdateWebhookEndpointRequestDto>>(
        "update_webhook_endpoint", &h::update_webhook_endpoint);
    r.mutation<std::string>("delete_webhook_endpoint", &h::delete_webhook_endpoint);
    return r;
}

}  // namespace api::handlers
