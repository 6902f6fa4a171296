import type { Client, UpdateInput } from "./common";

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
  list: (client: Client) =>
    client.query<WebhookEndpointResponse[]>("webhook_endpoint.list_webhook_endpoints", null),
  create: (client: Client, input: CreateWebhookEndpointRequestDto) =>
    client.mutation<WebhookEndpointResponse>("webhook_endpoint.create_webhook_endpoint", input),
  update: (client: Client, input: UpdateInput<UpdateWebhookEndpointRequestDto>) =>
    client.mutation<WebhookEndpointResponse>("webhook_endpoint.update_webhook_endpoint", input),
  delete: (client: Client, id: string) =>
    client.mutation<null>("webhook_endpoint.delete_webhook_endpoint", id),
};
