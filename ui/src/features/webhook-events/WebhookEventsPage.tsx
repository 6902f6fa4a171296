import { useRef } from "react";
import type { WebhookEventResponse } from "./webhookEventApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { usePageDialogState } from "@/components/shared/usePageDialogState";
import { DeleteWebhookEventDialog } from "./DeleteWebhookEventDialog";
import { WebhookEventDetailsDialog } from "./WebhookEventDetailsDialog";
import { WebhookEventTable } from "./WebhookEventTable";
import { useWebhookEventRowActions } from "./useWebhookEventRowActions";
import { webhookEventStore } from "./webhookEventStore";

export function WebhookEventsPage() {
  const actions = useWebhookEventRowActions();
  const dialogs = usePageDialogState<WebhookEventResponse>("webhook-events");
  const current = useRef(dialogs);
  current.current = dialogs;

  // Closes after the answer, unless the operator has moved on to another dialog meanwhile.
  const closeDeletion = (event: WebhookEventResponse) => () => {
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
          retrying={actions.isPending("retry")}
          onView={dialogs.openView}
          onRetry={(event) => void actions.run("retry", event)}
          onDelete={dialogs.openDelete}
        />
      )}
    >
      <WebhookEventDetailsDialog {...dialogs.props("view")} />
      <DeleteWebhookEventDialog
        {...dialogs.props("delete")}
        deleting={actions.isPending("delete")}
        onConfirm={(event) => void actions.run("delete", event, closeDeletion(event))}
      />
    </PagedListPage>
  );
}
