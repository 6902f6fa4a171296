import { mutation, query, type JsonValue, type PageFilters } from "@/api/common";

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
  list: query<ListWebhookEventsRequestDto | null, WebhookEventResponse[]>(
    "webhook_events.list_webhook_events",
  ),
  retry: mutation<string, WebhookEventResponse>("webhook_events.retry_webhook_event"),
  delete: mutation<string, null>("webhook_events.delete_webhook_event"),
};
