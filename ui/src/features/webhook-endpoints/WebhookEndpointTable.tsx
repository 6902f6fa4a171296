import { CopyIcon, EyeIcon, PenIcon, Trash2Icon, WebhookIcon } from "lucide-react";
import { toast } from "sonner";
import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { AddButton } from "@/components/lists/AddButton";
import { PagedTableCard, type ListPages } from "@/components/lists/PagedTableCard";
import { withoutSorting } from "@/components/shared/tableSorting";
import { Badge } from "@/components/ui/Badge";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";
import { writeClipboard } from "@/lib/clipboard";
import { formatDate } from "@/lib/dates";
import { algorithmLabel, cutParts, subscriptionText } from "./webhookEndpointDisplay";
import { Elided } from "@/components/shared/Isolated";

const URL_LENGTH = 50;
const SHOWN_SUBSCRIPTIONS = 2;

function SubscriptionsCell({ subscriptions }: { subscriptions: string[] }) {
  const more = subscriptions.length - SHOWN_SUBSCRIPTIONS;
  return (
    <div className="flex flex-wrap items-center gap-1">
      {subscriptions.slice(0, SHOWN_SUBSCRIPTIONS).map((subscription, index) => (
        <Badge key={`${subscription}-${index}`} variant="secondary">
          {subscriptionText(subscription)}
        </Badge>
      ))}
      {more > 0 && <Badge variant="outline">+{more} more</Badge>}
    </div>
  );
}

const columns = withoutSorting<WebhookEndpointResponse>([
  {
    id: "url",
    header: "URL",
    cell: ({ row }) => (
      <div>
        <div className="font-medium">
          <Elided parts={cutParts(row.original.url, URL_LENGTH)} />
        </div>
        <div className="font-mono text-xs text-muted-foreground">{row.original.id}</div>
      </div>
    ),
  },
  {
    id: "subscriptions",
    header: "Subscriptions",
    cell: ({ row }) => <SubscriptionsCell subscriptions={row.original.subscriptions ?? []} />,
  },
  {
    id: "algorithm",
    header: "Algorithm",
    cell: ({ row }) => <Badge variant="outline">{algorithmLabel(row.original.signature_algorithm)}</Badge>,
  },
  { id: "created", header: "Created", cell: ({ row }) => formatDate(row.original.created) },
]);

/** Row copies report at once and do not wait for the clipboard. */
function copyNow(text: string, notice: string) {
  writeClipboard(text).catch(() => undefined);
  toast.success(notice);
}

export interface EndpointRowActions {
  onCreate: () => void;
  onView: (endpoint: WebhookEndpointResponse) => void;
  onEdit: (endpoint: WebhookEndpointResponse) => void;
  onDelete: (endpoint: WebhookEndpointResponse) => void;
}

export function WebhookEndpointTable({
  pages,
  actions,
}: {
  pages: ListPages<WebhookEndpointResponse>;
  actions: EndpointRowActions;
}) {
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more webhook endpoints..."
      title="All Webhook Endpoints"
      description="Manage your webhook endpoints for receiving events from Keygen"
      headerAction={<AddButton text="Add Endpoint" onClick={actions.onCreate} />}
      columns={columns}
      empty={{
        icon: <WebhookIcon className="size-6" />,
        title: "No webhook endpoints found",
        description: "You haven't created any webhook endpoints yet. Create your first one to start receiving events.",
      }}
      rowLabel={(endpoint) => endpoint.url}
      rowMenu={(endpoint) => (
        <>
          <DropdownMenuItem onSelect={() => actions.onView(endpoint)}>
            <EyeIcon />
            View Details
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => copyNow(endpoint.url, "URL copied to clipboard")}>
            <CopyIcon />
            Copy URL
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => copyNow(endpoint.id, "Endpoint ID copied to clipboard")}>
            <CopyIcon />
            Copy ID
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => actions.onEdit(endpoint)}>
            <PenIcon />
            Edit
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => actions.onDelete(endpoint)}>
            <Trash2Icon />
            Delete
          </DropdownMenuItem>
        </>
      )}
    />
  );
}
