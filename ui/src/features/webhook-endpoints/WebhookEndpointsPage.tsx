import { useState } from "react";
import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { ListPage, failureOf } from "@/components/lists/ListPage";
import { DeleteWebhookEndpointDialog } from "./DeleteWebhookEndpointDialog";
import { WebhookEndpointDetailsDialog } from "./WebhookEndpointDetailsDialog";
import { CreateWebhookEndpointDialog, EditWebhookEndpointDialog } from "./WebhookEndpointFormDialogs";
import { WebhookEndpointTable } from "./WebhookEndpointTable";
import { webhookEndpointStore } from "./webhookEndpointStore";

type EndpointDialog = "create" | "view" | "edit" | "delete";

export function WebhookEndpointsPage() {
  const list = webhookEndpointStore.useList();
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

  return (
    <ListPage
      title="Webhook Endpoints"
      loading={list.isPending}
      skeleton={{ columns: 4, rows: 5 }}
      failure={failureOf(list)}
    >
      <WebhookEndpointTable
        endpoints={list.rows}
        isFetching={list.isFetching}
        actions={{
          onCreate: () => setDialog("create"),
          onView: openFor("view"),
          onEdit: openFor("edit"),
          onDelete: openFor("delete"),
        }}
      />
      <CreateWebhookEndpointDialog open={dialog === "create"} onClose={close} />
      <WebhookEndpointDetailsDialog open={dialog === "view"} onClose={close} record={selected} />
      <EditWebhookEndpointDialog open={dialog === "edit"} onClose={close} record={selected} />
      <DeleteWebhookEndpointDialog open={dialog === "delete"} onClose={close} record={selected} />
    </ListPage>
  );
}
