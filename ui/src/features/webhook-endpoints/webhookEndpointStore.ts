import { DEFAULT_PAGE_SIZE, defineResourceStore, pagedByLimit, recordChanges } from "@/stores/resourceStore";
import { webhookEndpointApi, type ListWebhookEndpointsRequestDto, type WebhookEndpointResponse } from "./webhookEndpointApi";

export const WEBHOOK_ENDPOINT_FILTERS: ListWebhookEndpointsRequestDto = {
  limit: DEFAULT_PAGE_SIZE,
  page_size: null,
  page_number: null,
};

export const webhookEndpointStore = defineResourceStore<WebhookEndpointResponse, ListWebhookEndpointsRequestDto, string>({
  name: "webhookEndpoints",
  list: webhookEndpointApi.list,
  initialFilters: WEBHOOK_ENDPOINT_FILTERS,
  // Asked page by page: a request without a page gets the service's first ten endpoints alone.
  paged: pagedByLimit(() => ({})),
  changes: recordChanges(webhookEndpointApi, "Webhook Endpoint"),
  refetchAfterChange: true,
});
