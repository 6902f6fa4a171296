import type { WebhookEventResponse } from "./webhookEventApi";
import { useRowActions, type RowActionTexts } from "@/components/lists/useRowActions";
import { webhookEventStore } from "./webhookEventStore";

const WEBHOOK_EVENT_ACTIONS = {
  retry: {
    success: "Webhook event retry initiated successfully",
    consoleText: "Failed to retry webhook event:",
    failure: "Failed to retry webhook event",
  },
  delete: {
    success: "Webhook event deleted successfully",
    consoleText: "Failed to delete webhook event:",
    failure: "Failed to delete webhook event",
  },
} satisfies Record<string, RowActionTexts<WebhookEventResponse>>;

/** Retry from a row's menu, without confirmation, and delete once confirmed. */
export function useWebhookEventRowActions() {
  return useRowActions(webhookEventStore, WEBHOOK_EVENT_ACTIONS);
}
