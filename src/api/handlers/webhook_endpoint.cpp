// webhook_endpoint.* procedures: input record -> "webhook-endpoints" -> WebhookEndpointResponse.
// Update and delete fetch the endpoint first and then address the id the service gave back.

#include "api/records/webhook_endpoint.hpp"

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"

namespace api::handlers {
namespace {

const CollectionCalls<records::WebhookEndpointResponse> kEndpoints{
    "webhook-endpoints", records::kWebhookEndpointDocuments, "webhook endpoint",
    "webhook endpoints", Lookup::WholeRecord};

}  // namespace

RpcRouter webhook_endpoint_router() {
    RpcRouter r;
    add_collection_procedures<records::ListWebhookEndpointsRequestDto,
                              records::CreateWebhookEndpointRequestDto,
                              records::UpdateWebhookEndpointRequestDto>(
        r, kEndpoints,
        {.list = "list_webhook_endpoints",
         .get = "get_webhook_endpoint",
         .create = "create_webhook_endpoint",
         .update = "update_webhook_endpoint",
         .remove = "delete_webhook_endpoint"});
    return r;
}

}  // namespace api::handlers
