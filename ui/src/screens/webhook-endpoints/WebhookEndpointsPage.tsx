import { CircleAlertIcon, RefreshCwIcon } from "lucide-react";
import { useState } from "react";
import type { WebhookEndpointResponse } from "@/api/webhook_endpoint";
import { listFailureMessage } from "@/components/lists/ListErrorAlert";
import { ListPage } from "@/components/lists/ListPage";
import { Button } from "@/components/ui/Button";
import { cn } from "@/lib/utils";
import { webhookEndpointStore } from "@/stores/resources";
import { DeleteWebhookEndpointDialog } from "./DeleteWebhookEndpointDialog";
import { WebhookEndpointDetailsDialog } from "./WebhookEndpointDetailsDialog";
import { CreateWebhookEndpointDialog, EditWebhookEndpointDialog } from "./WebhookEndpointFormDialogs";
import { WebhookEndpointTable } from "./WebhookEndpointTable";

type EndpointDialog = "create" | "view" | "edit" | "delete";

function EndpointsError({ error, retry, retrying }: { error: unknown; retry: () => void; retrying: boolean }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-3 text-center">
      <div className="flex size-12 items-center justify-center rounded-full bg-destructive/10 text-destructive">
        <CircleAlertIcon className="size-6" />
      </div>
      <h2 className="text-lg font-semibold">Failed to load webhook endpoints</h2>
      <p className="max-w-md text-sm text-muted-foreground">
        {listFailureMessage(error, "An unexpected error occurred while fetching webhook endpoints.")}
      </p>
      <Button variant="outline" disabled={retrying} onClick={retry}>
        <RefreshCwIcon className={cn(retrying && "animate-spin")} />
        Try Again
      </Button>
    </div>
  );
}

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
      failure={
        list.error && <EndpointsError error={list.error} retry={() => void list.refetch()} retrying={list.isFetching} />
      }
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
      <WebhookEndpointDetailsDialog open={dialog === "view"} onClose={close} endpoint={selected} />
      <EditWebhookEndpointDialog open={dialog === "edit"} onClose={close} endpoint={selected} />
      <DeleteWebhookEndpointDialog open={dialog === "delete"} onClose={close} endpoint={selected} />
    </ListPage>
  );
}
