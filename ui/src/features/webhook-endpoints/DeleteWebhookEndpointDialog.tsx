import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { TypeToConfirmDialog, confirmChange, confirmationTarget, deletionTexts } from "@/components/shared/TypeToConfirmDialog";
import { endpointDeletionTarget } from "./webhookEndpointDisplay";
import { webhookEndpointStore } from "./webhookEndpointStore";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

function eventCount(count: number): string {
  return `${count} event${count === 1 ? "" : "s"}`;
}

export function DeleteWebhookEndpointDialog({ record: endpoint, ...dialog }: RecordDialogProps<WebhookEndpointResponse>) {
  const remove = webhookEndpointStore.useChange<string, null>("delete");
  if (!endpoint) return null;
  // A URL of blanks leaves nothing to type: the id stands in.
  const target = confirmationTarget(endpointDeletionTarget(endpoint.url), endpoint.id);
  return (
    <TypeToConfirmDialog
      {...dialog}
      target={target}
      facts={[
        { label: "Endpoint URL", value: endpoint.url, mono: true },
        { label: "Subscriptions", value: eventCount(endpoint.subscriptions?.length ?? 0) },
        { label: "Endpoint ID", value: endpoint.id, mono: true },
      ]}
      texts={deletionTexts(
        "Webhook Endpoint",
        "This webhook endpoint will no longer receive events from Keygen. This action cannot be undone.",
        "Enter URL hostname",
      )}
      onConfirm={() =>
        confirmChange(
          () => remove.mutateAsync(endpoint.id),
          "Webhook endpoint deleted successfully",
          "Failed to delete webhook endpoint",
        )
      }
    />
  );
}
