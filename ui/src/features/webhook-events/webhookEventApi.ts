import { mutation, query } from "@/api/common";
import type { ListWebhookEventsRequestDto, WebhookEventResponse } from "@/api/records";

export type { ListWebhookEventsRequestDto, WebhookEventResponse };

export const webhookEventsApi = {
  list: query<ListWebhookEventsRequestDto | null, WebhookEventResponse[]>(
    "webhook_events.list_webhook_events",
  ),
  retry: mutation<string, WebhookEventResponse>("webhook_events.retry_webhook_event"),
  delete: mutation<string, null>("webhook_events.delete_webhook_event"),
};
