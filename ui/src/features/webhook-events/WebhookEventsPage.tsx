import { useRef } from "react";
import { toast } from "sonner";
import type { WebhookEventResponse } from "./webhookEventApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { toastFailure } from "@/lib/failureToast";
import { DeleteWebhookEventDialog } from "./DeleteWebhookEventDialog";
import { WebhookEventDetailsDialog } from "./WebhookEventDetailsDialog";
import { WebhookEventTable } from "./WebhookEventTable";
import { webhookEventStore } from "./webhookEventStore";

export function WebhookEventsPage() {
  const retry = webhookEventStore.useChange<string, WebhookEventResponse>("retry");
  const remove = webhookEventStore.useChange<string, null>("delete");
  const dialogs = usePageDialogState<WebhookEventResponse>("webhook-events");
  const current = useRef(dialogs);
  current.current = dialogs;

  const retryEvent = async (event: WebhookEventResponse) => {
    try {
      await retry.mutateAsync(event.id);
    } catch (failure) {
      console.error("Failed to retry webhook event:", failure);
      toastFailure("Failed to retry webhook event", failure);
      return;
    }
    toast.success("Webhook event retry initiated successfully");
  };

  const deleteEvent = async (event: WebhookEventResponse) => {
    try {
      await remove.mutateAsync(event.id);
      toast.success("Webhook event deleted successfully");
    } catch (failure) {
      console.error("Failed to delete webhook event:", failure);
      toastFailure("Failed to delete webhook event", failure);
    }
    // Closes after the answer, unless the operator has moved on to another dialog meanwhile.
    const now = current.current;
    if (now.isOpen("delete") && now.selected?.id === event.id) now.closeAll();
  };

  return (
    <PagedListPage
      store={webhookEventStore}
      title="Webhook Events"
      skeleton={{ columns: 5, rows: 5 }}
      table={(pages) => (
        <WebhookEventTable
          pages={pages}
          retrying={retry.isPending}
          onView={dialogs.openView}
          onRetry={(event) => void retryEvent(event)}
          onDelete={dialogs.openDelete}
        />
      )}
    >
      <WebhookEventDetailsDialog {...dialogs.props("view")} />
      <DeleteWebhookEventDialog
        {...dialogs.props("delete")}
        deleting={remove.isPending}
        onConfirm={(event) => void deleteEvent(event)}
      />
    </PagedListPage>
  );
}
