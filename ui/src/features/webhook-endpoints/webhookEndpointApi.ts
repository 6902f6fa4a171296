import { mutation, query, type UpdateInput } from "@/api/common";
import type {
  CreateWebhookEndpointRequestDto,
  ListWebhookEndpointsRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
} from "@/api/records";

export type {
  CreateWebhookEndpointRequestDto,
  ListWebhookEndpointsRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
};

export const webhookEndpointApi = {
  list: query<ListWebhookEndpointsRequestDto | null, WebhookEndpointResponse[]>(
    "webhook_endpoint.list_webhook_endpoints",
  ),
  create: mutation<CreateWebhookEndpointRequestDto, WebhookEndpointResponse>(
    "webhook_endpoint.create_webhook_endpoint",
  ),
  update: mutation<UpdateInput<UpdateWebhookEndpointRequestDto>, WebhookEndpointResponse>(
    "webhook_endpoint.update_webhook_endpoint",
  ),
  delete: mutation<string, null>("webhook_endpoint.delete_webhook_endpoint"),
};
