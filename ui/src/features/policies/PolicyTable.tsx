import type { ColumnDef } from "@tanstack/react-table";
import { ShieldIcon, SquarePenIcon } from "lucide-react";
import type { PolicyResponse } from "./policyApi";
import { ActivityCell } from "@/components/lists/ActivityCell";
import { AddButton } from "@/components/lists/AddButton";
import { RecordFilterChoice, emptyState } from "@/components/lists/ListFilters";
import { PagedTableCard, type ListPages } from "@/components/lists/PagedTableCard";
import { useResourceRowMenu, type RowDialogs } from "@/components/lists/ResourceRowMenu";
import { RecordName } from "@/components/shared/RecordName";
import { Badge } from "@/components/ui/Badge";
import { CutText } from "@/components/shared/CutText";
import { termLabel } from "@/lib/vocabulary";
import {
  AUTHENTICATION_STRATEGIES,
  EXPIRATION_STRATEGIES,
  formatPolicyDuration,
  machineLimitText,
  policyAttributeBadges,
} from "./policyDisplay";
import { PRODUCT_FILTER, PRODUCT_NAMES } from "@/features/products";

/** The watched row stands this many places from the end of the current row order. */
const SENTINEL_FROM_END = 3;

export function AttributeBadges({ policy }: { policy: PolicyResponse }) {
  return (
    <div className="flex flex-wrap gap-1">
      {policyAttributeBadges(policy).map((badge) => (
        <Badge key={badge.text} variant={badge.style}>
          {badge.text}
        </Badge>
      ))}
    </div>
  );
}

const columns: ColumnDef<PolicyResponse, unknown>[] = [
  {
    id: "name",
    accessorKey: "name",
    header: "Name",
    cell: ({ row }) => (
      <div>
        <CutText className="font-medium" text={row.original.name} />
        <div className="text-xs text-muted-foreground">
          <RecordName cut {...PRODUCT_NAMES} id={row.original.product_id} />
        </div>
      </div>
    ),
  },
  {
    id: "attributes",
    header: "Attributes",
    enableSorting: false,
    cell: ({ row }) => <AttributeBadges policy={row.original} />,
  },
  {
    id: "duration",
    accessorKey: "duration",
    header: "Duration",
    cell: ({ row }) => formatPolicyDuration(row.original.duration),
  },
  {
    id: "authentication",
    accessorKey: "authentication_strategy",
    header: "Authentication",
    cell: ({ row }) => <span className="font-medium">{termLabel(AUTHENTICATION_STRATEGIES, row.original.authentication_strategy)}</span>,
  },
  {
    id: "expiration",
    accessorKey: "expiration_strategy",
    header: "Expiration",
    cell: ({ row }) => termLabel(EXPIRATION_STRATEGIES, row.original.expiration_strategy),
  },
  {
    id: "machines",
    accessorKey: "max_machines",
    header: "Machine Limit",
    cell: ({ row }) => machineLimitText(row.original.max_machines),
  },
  {
    id: "activity",
    accessorKey: "updated",
    header: "Activity",
    cell: ({ row }) => <ActivityCell created={row.original.created} updated={row.original.updated} />,
  },
];

export function PolicyTable({
  pages,
  productId,
  onProductFilter,
  onCreate,
  dialogs,
}: {
  pages: ListPages<PolicyResponse>;
  productId: string | null;
  onProductFilter: (productId: string | null) => void;
  onCreate: () => void;
  dialogs: RowDialogs<PolicyResponse>;
}) {
  const rowMenu = useResourceRowMenu("Policy", <SquarePenIcon />, dialogs);

  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more policies..."
      watchedRow={{ fromEnd: SENTINEL_FROM_END, endText: "End of policies" }}
      title="All Policies"
      description="Manage and monitor all your license policies"
      headerAction={
        <div className="flex items-center gap-2">
          <RecordFilterChoice {...PRODUCT_FILTER} value={productId} onChange={onProductFilter} />
          <AddButton text="Add Policy" onClick={onCreate} />
        </div>
      }
      columns={columns}
      empty={emptyState(
        productId !== null,
        {
          icon: <ShieldIcon className="size-6" />,
          title: "No policies found",
          description: "Get started by creating your first policy to define license restrictions and terms.",
        },
        "policies",
      )}
      rowLabel={(policy) => policy.name}
      rowMenu={rowMenu}
    />
  );
}
