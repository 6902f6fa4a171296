import type { Client, JsonValue, PageFilters } from "./common";

export type ListWebhookEventsRequestDto = PageFilters;

export interface WebhookEventResponse {
  id: string;
  endpoint: string;
  payload: JsonValue;
  event: string;
  status: string;
  last_response_code: number | null;
  last_response_body: string | null;
  created: string;
  updated: string;
  account_id: string | null;
}

export const webhookEventsApi = {
  list: (client: Client, filters: ListWebhookEventsRequestDto | null) =>
    client.query<WebhookEventResponse[]>("webhook_events.list_webhook_events", filters),
  retry: (client: Client, id: string) =>
    client.mutation<WebhookEventResponse>("webhook_events.retry_webhook_event", id),
  delete: (client: Client, id: string) =>
    client.mutation<null>("webhook_events.delete_webhook_event", id),
};
