import { useState } from "react";
import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { DeleteWebhookEndpointDialog } from "./DeleteWebhookEndpointDialog";
import { WebhookEndpointDetailsDialog } from "./WebhookEndpointDetailsDialog";
import { CreateWebhookEndpointDialog, EditWebhookEndpointDialog } from "./WebhookEndpointFormDialogs";
import { WebhookEndpointTable } from "./WebhookEndpointTable";
import { webhookEndpointStore } from "./webhookEndpointStore";

type EndpointDialog = "create" | "view" | "edit" | "delete";

export function WebhookEndpointsPage() {
  // Local to the screen: leaving it closes every dialog.
  const [dialog, setDialog] = useState<EndpointDialog | null>(null);
  const [selected, setSelected] = useState<WebhookEndpointResponse | undefined>(undefined);

  const openFor = (kind: EndpointDialog) => (endpoint: WebhookEndpointResponse) => {
    setSelected(endpoint);
    setDialog(kind);
  };
  const close = () => {
    if (dialog !== "create") setSelected(undefined);
    setDialog(null);
  };

  const actions = {
    onCreate: () => setDialog("create"),
    onView: openFor("view"),
    onEdit: openFor("edit"),
    onDelete: openFor("delete"),
  };
  return (
    <PagedListPage
      store={webhookEndpointStore}
      title="Webhook Endpoints"
      loadingWhileIdle
      skeleton={{ columns: 4, rows: 5 }}
      table={(pages) => <WebhookEndpointTable pages={pages} actions={actions} />}
    >
      <CreateWebhookEndpointDialog open={dialog === "create"} onClose={close} />
      <WebhookEndpointDetailsDialog open={dialog === "view"} onClose={close} record={selected} />
      <EditWebhookEndpointDialog open={dialog === "edit"} onClose={close} record={selected} />
      <DeleteWebhookEndpointDialog open={dialog === "delete"} onClose={close} record={selected} />
    </PagedListPage>
  );
}
