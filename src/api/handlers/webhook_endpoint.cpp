// webhook_endpoint.* procedures: input record -> "webhook-endpoints" -> WebhookEndpointResponse.
// Update and delete fetch the endpoint first and then address the id the service gave back.

#include "api/records/webhook_endpoint.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "keygen/client.hpp"
#include "keygen/document.hpp"

namespace api::handlers {

namespace webhook_endpoint {

using records::CreateWebhookEndpointRequestDto;
using records::ListWebhookEndpointsRequestDto;
using records::UpdateWebhookEndpointRequestDto;
using records::WebhookEndpointResponse;

namespace {

constexpr std::string_view kCollection = "webhook-endpoints";
constexpr std::string_view kFindContext = "Failed to find webhook endpoint";

/// Unset fields, and an algorithm text the host does not know, are left out; a set subscription
/// list is sent with its known names only, also when none is left.
json endpoint_attributes(const std::optional<std::string>& url,
                         const std::optional<std::vector<std::string>>& subscriptions,
                         const std::optional<std::string>& signature_algorithm) {
    json attributes = json::object();
    if (url) attributes["url"] = *url;
    if (subscriptions) {
        json names = json::array();
        for (auto name : records::parse_subscriptions(*subscriptions)) names.push_back(name);
        attributes["subscriptions"] = std::move(names);
    }
    if (signature_algorithm) {
        if (auto algorithm = records::parse_signature_algorithm(*signature_algorithm)) {
            attributes["signatureAlgorithm"] =
                std::string(records::signature_algorithm_wire_text(*algorithm));
        }
    }
    return attributes;
}

Result<WebhookEndpointResponse> fetch_endpoint(std::string id, std::string_view context) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection), std::move(id)}};
    return request_one(request, &WebhookEndpointResponse::from_resource, context);
}

}  // namespace

Result<std::vector<WebhookEndpointResponse>> list_webhook_endpoints(
    const AppContext&, std::optional<ListWebhookEndpointsRequestDto> in) {
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection)},
                            .query = records::webhook_list_query(in)};
    return request_list(request, &WebhookEndpointResponse::from_resource,
                        "Failed to fetch webhook endpoints");
}

Result<WebhookEndpointResponse> get_webhook_endpoint(const AppContext&, std::string id) {
    return fetch_endpoint(std::move(id), "Failed to fetch webhook endpoint");
}

Result<WebhookEndpointResponse> create_webhook_endpoint(const AppContext&,
                                                        CreateWebhookEndpointRequestDto in) {
    std::optional<json> relationships;
    if (in.environment_id) {
        relationships = json{{"environment", keygen::linkage("environments", *in.environment_id)}};
    }
    keygen::Request request{
        .method = keygen::Method::Post,
        .segments = {std::string(kCollection)},
        .body = keygen::resource_document(
            kCollection, endpoint_attributes(in.url, in.subscriptions, in.signature_algorithm),
            std::move(relationships))};
    return request_one(request, &WebhookEndpointResponse::from_resource,
                       "Failed to create webhook endpoint");
}

Result<WebhookEndpointResponse> update_webhook_endpoint(const AppContext&, std::string id,
                                                        UpdateWebhookEndpointRequestDto in) {
    auto found = fetch_endpoint(std::move(id), kFindContext);
    if (!found) return tl::unexpected(std::move(found.error()));
    keygen::Request request{
        .method = keygen::Method::Patch,
        .segments = {std::string(kCollection), found->id},
        .body = keygen::resource_document(
            kCollection, endpoint_attributes(in.url, in.subscriptions, in.signature_algorithm))};
    return request_one(request, &WebhookEndpointResponse::from_resource,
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
    r.query<OptionalRecord<h::ListWebhookEndpointsRequestDto>>("list_webhook_endpoints",
                                                               &h::list_webhook_endpoints);
    r.query<std::string>("get_webhook_endpoint", &h::get_webhook_endpoint);
    r.mutation<h::CreateWebhookEndpointRequestDto>("create_webhook_endpoint",
                                                   &h::create_webhook_endpoint);
    r.mutation<IdAndRecord<h::UpdateWebhookEndpointRequestDto>>("update_webhook_endpoint",
                                                                &h::update_webhook_endpoint);
    r.mutation<std::string>("delete_webhook_endpoint", &h::delete_webhook_endpoint);
    return r;
}

}  // namespace api::handlers
