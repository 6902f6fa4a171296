import { change, defineResourceStore } from "@/stores/resourceStore";
import { webhookEndpointApi, type WebhookEndpointResponse } from "./webhookEndpointApi";

export const webhookEndpointStore = defineResourceStore<WebhookEndpointResponse, Record<string, unknown>, string>({
  name: "webhookEndpoints",
  list: webhookEndpointApi.list,
  initialFilters: {},
  oneRequest: true,
  changes: {
    create: change(
      webhookEndpointApi.create,
      "Webhook Endpoint Created",
      "Webhook endpoint creation failed:",
    ),
    update: change(
      webhookEndpointApi.update,
      "Webhook Endpoint Updated",
      "Webhook endpoint update failed:",
    ),
    delete: change(
      webhookEndpointApi.delete,
      "Webhook Endpoint Deleted",
      "Webhook endpoint deletion failed:",
    ),
  },
  refetchAfterChange: true,
});
