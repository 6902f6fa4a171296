import { defineResourceStore, recordChanges } from "@/stores/resourceStore";
import { webhookEndpointApi, type WebhookEndpointResponse } from "./webhookEndpointApi";

export const webhookEndpointStore = defineResourceStore<WebhookEndpointResponse, Record<string, unknown>, string>({
  name: "webhookEndpoints",
  list: webhookEndpointApi.list,
  initialFilters: {},
  oneRequest: true,
  changes: recordChanges(webhookEndpointApi, "Webhook Endpoint"),
  refetchAfterChange: true,
});
