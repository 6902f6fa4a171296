import { ActivityIcon, EyeIcon, RefreshCwIcon, Trash2Icon } from "lucide-react";
import type { WebhookEventResponse } from "./webhookEventApi";
import { PagedTableCard, type ListPages } from "@/components/lists/PagedTableCard";
import { withoutSorting } from "@/components/shared/tableSorting";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";
import { formatDate } from "@/lib/dates";
import { cutParts, subscriptionText } from "@/features/webhook-endpoints";
import { Elided } from "@/components/shared/Isolated";
import { DeliveryStatusBadge, ResponseCode, isRetryable } from "./WebhookEventDisplay";

const ENDPOINT_LENGTH = 40;

const columns = withoutSorting<WebhookEventResponse>([
  {
    id: "event",
    header: "Event",
    cell: ({ row }) => (
      <div>
        <div className="font-medium">{subscriptionText(row.original.event)}</div>
        <div className="font-mono text-xs text-muted-foreground">{row.original.id}</div>
      </div>
    ),
  },
  { id: "status", header: "Status", cell: ({ row }) => <DeliveryStatusBadge status={row.original.status} inTable /> },
  {
    id: "endpoint",
    header: "Endpoint",
    cell: ({ row }) => (
      <span className="font-mono text-xs text-muted-foreground">
        {row.original.endpoint ? <Elided parts={cutParts(row.original.endpoint, ENDPOINT_LENGTH)} /> : "—"}
      </span>
    ),
  },
  { id: "response", header: "Response", cell: ({ row }) => <ResponseCode code={row.original.last_response_code} /> },
  { id: "created", header: "Created", cell: ({ row }) => formatDate(row.original.created) },
]);

export function WebhookEventTable({
  pages,
  retrying,
  onView,
  onRetry,
  onDelete,
}: {
  pages: ListPages<WebhookEventResponse>;
  retrying: boolean;
  onView: (event: WebhookEventResponse) => void;
  onRetry: (event: WebhookEventResponse) => void;
  onDelete: (event: WebhookEventResponse) => void;
}) {
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more webhook events..."
      title="All Webhook Events"
      description="View and manage webhook event delivery attempts"
      columns={columns}
      empty={{
        icon: <ActivityIcon className="size-6" />,
        title: "No webhook events found",
        description:
          "No webhook events have been triggered yet. Events will appear here when they are sent to your webhook endpoints.",
      }}
      rowLabel={(event) => `${subscriptionText(event.event)} ${event.id}`}
      rowMenu={(event) => (
        <>
          <DropdownMenuItem onSelect={() => onView(event)}>
            <EyeIcon />
            View Details
          </DropdownMenuItem>
          {isRetryable(event.status) && (
            <DropdownMenuItem disabled={retrying} onSelect={() => onRetry(event)}>
              <RefreshCwIcon />
              Retry
            </DropdownMenuItem>
          )}
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => onDelete(event)}>
            <Trash2Icon />
            Delete
          </DropdownMenuItem>
        </>
      )}
    />
  );
}
