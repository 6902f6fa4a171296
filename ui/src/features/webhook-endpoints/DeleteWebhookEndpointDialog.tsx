import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import {
  TypeToConfirmDialog,
  confirmWithToasts,
  confirmationTarget,
} from "@/components/shared/TypeToConfirmDialog";
import { exceptionFailureText } from "@/lib/failureText";
import { endpointDeletionTarget } from "./webhookEndpointDisplay";
import { webhookEndpointStore } from "./webhookEndpointStore";

function eventCount(count: number): string {
  return `${count} event${count === 1 ? "" : "s"}`;
}

export function DeleteWebhookEndpointDialog({
  open,
  onClose,
  endpoint,
}: {
  open: boolean;
  onClose: () => void;
  endpoint: WebhookEndpointResponse | undefined;
}) {
  const remove = webhookEndpointStore.useChange<string, null>("delete");
  if (!endpoint) return null;
  // A URL of blanks leaves nothing to type: the id stands in.
  const target = confirmationTarget(endpointDeletionTarget(endpoint.url), endpoint.id);
  return (
    <TypeToConfirmDialog
      open={open}
      onClose={onClose}
      target={target}
      facts={[
        { label: "Endpoint URL", value: endpoint.url, mono: true },
        { label: "Subscriptions", value: eventCount(endpoint.subscriptions?.length ?? 0) },
        { label: "Endpoint ID", value: endpoint.id, mono: true },
      ]}
      texts={{
        title: "Delete Webhook Endpoint",
        description: "This action will permanently delete the webhook endpoint and cannot be undone.",
        warning: "This webhook endpoint will no longer receive events from Keygen. This action cannot be undone.",
        promptEnding: "to confirm deletion",
        placeholder: "Enter URL hostname",
        confirmText: "Yes, Delete Webhook Endpoint",
        runningText: "Deleting Webhook Endpoint...",
      }}
      onConfirm={() =>
        confirmWithToasts(
          () => remove.mutateAsync(endpoint.id),
          "Webhook endpoint deleted successfully",
          (failure) => exceptionFailureText(failure, "Failed to delete webhook endpoint"),
        )
      }
    />
  );
}
