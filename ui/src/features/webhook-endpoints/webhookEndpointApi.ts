import { mutation, query, type PageFilters, type UpdateInput } from "@/api/common";

export type ListWebhookEndpointsRequestDto = PageFilters;

export interface WebhookEndpointResponse {
  id: string;
  url: string;
  subscriptions: string[];
  signature_algorithm: string;
  created: string;
  updated: string;
  account_id: string | null;
  environment_id: string | null;
}

export interface CreateWebhookEndpointRequestDto {
  url: string;
  subscriptions?: string[] | null;
  signature_algorithm?: string | null;
  environment_id?: string | null;
}

export interface UpdateWebhookEndpointRequestDto {
  url?: string | null;
  subscriptions?: string[] | null;
  signature_algorithm?: string | null;
}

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
