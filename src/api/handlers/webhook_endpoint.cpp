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

constexpr std::string_view kCollection = "webhook-endpoints";
constexpr std::string_view kFindContext = "Failed to find webhook endpoint";

Result<WebhookEndpointResponse> fetch_endpoint(std::string id, std::string_view context) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection), std::move(id)}};
    return request_one(request, records::kWebhookEndpointDocuments, context);
}

}  // namespace

Result<std::vector<WebhookEndpointResponse>> list_webhook_endpoints(
    const AppContext&, std::optional<ListWebhookEndpointsRequestDto> in) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection)},
                            .query = records::webhook_list_query(in)};
    return request_list(request, records::kWebhookEndpointDocuments,
                        "Failed to fetch webhook endpoints");
}

Result<WebhookEndpointResponse> get_webhook_endpoint(const AppContext&, std::string id) {
    return fetch_endpoint(std::move(id), "Failed to fetch webhook endpoint");
}

Result<WebhookEndpointResponse> create_webhook_endpoint(const AppContext&,
                                                        CreateWebhookEndpointRequestDto in) {
    keygen::Request request{.method = keygen::Method::Post,
                            .segments = {std::string(kCollection)},
                            .body = records::webhook_endpoint_create_document(in)};
    return request_one(request, records::kWebhookEndpointDocuments,
                       "Failed to create webhook endpoint");
}

Result<WebhookEndpointResponse> update_webhook_endpoint(const AppContext&, std::string id,
                                                        UpdateWebhookEndpointRequestDto in) {
    auto found = fetch_endpoint(std::move(id), kFindContext);
    if (!found) return tl::unexpected(std::move(found.error()));
    keygen::Request request{.method = keygen::Method::Patch,
                            .segments = {std::string(kCollection), found->id},
                            .body = records::webhook_endpoint_update_document(in)};
    return request_one(request, records::kWebhookEndpointDocuments,
                       "Failed to update webhook endpoint");
}

Result<Unit> delete_webhook_endpoint(const AppContext&, std::string id) {
    auto found = fetch_endpoint(std::move(id), kFindContext);
    if (!found) return tl::unexpected(std::move(found.error()));
    return delete_resource_without_content(kCollection, std::move(found->id),
                                           "Failed to delete webhook endpoint");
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
