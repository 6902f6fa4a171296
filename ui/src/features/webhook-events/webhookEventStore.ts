import { change, defineResourceStore, pagedByLimit, DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { webhookEventsApi, type ListWebhookEventsRequestDto, type WebhookEventResponse } from "./webhookEventApi";

export const WEBHOOK_EVENT_FILTERS: ListWebhookEventsRequestDto = { limit: DEFAULT_PAGE_SIZE, page_size: null, page_number: null };

export const webhookEventStore = defineResourceStore<WebhookEventResponse, ListWebhookEventsRequestDto, string>({
  name: "webhookEvents",
  list: webhookEventsApi.list,
  initialFilters: WEBHOOK_EVENT_FILTERS,
  // Asked page by page: the service answers only its first few events to a request without one.
  paged: pagedByLimit(() => ({})),
  changes: {
    retry: change(
      webhookEventsApi.retry,
      "Webhook Event Retried",
      "Webhook event retry failed:",
    ),
    delete: change(
      webhookEventsApi.delete,
      "Webhook Event Deleted",
      "Webhook event deletion failed:",
    ),
  },
  // Fetched again after a retry or a deletion, so the list shows the new state at once.
  refetchAfterChange: true,
});

