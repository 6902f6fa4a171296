import type { ColumnDef } from "@tanstack/react-table";
import { PlusIcon, ShieldIcon, SquarePenIcon } from "lucide-react";
import type { PolicyResponse } from "@/api/policy";
import type { ProductResponse } from "@/api/product";
import { ActivityCell } from "@/components/lists/ActivityCell";
import { ResourceRowMenu } from "@/components/lists/ResourceRowMenu";
import { LoadingMore } from "@/components/lists/LoadingMore";
import { useLoadMoreSentinel } from "@/components/shared/LoadMoreSentinel";
import { ResourceTableCard } from "@/components/shared/ResourceTableCard";
import { useCopyAction } from "@/components/shared/useCopyAction";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { productNameOf } from "./productNames";
import { formatPolicyDuration, machineLimitText, policyAttributeBadges, strategyLabel } from "./vocabularies";

/** The watched row stands this many places from the end of the current row order. */
const SENTINEL_FROM_END = 3;
const ALL_PRODUCTS = "all";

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

function policyColumns(products: ProductResponse[]): ColumnDef<PolicyResponse, unknown>[] {
  return [
    {
      id: "name",
      accessorKey: "name",
      header: "Name",
      cell: ({ row }) => (
        <div>
          <div className="font-medium">{row.original.name}</div>
          <div className="text-xs text-muted-foreground">{productNameOf(products, row.original.product_id)}</div>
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
      cell: ({ row }) => <span className="font-medium">{strategyLabel(row.original.authentication_strategy)}</span>,
    },
    {
      id: "expiration",
      accessorKey: "expiration_strategy",
      header: "Expiration",
      cell: ({ row }) => strategyLabel(row.original.expiration_strategy),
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
}

function PolicyProductFilter({
  products,
  productId,
  onChange,
}: {
  products: ProductResponse[];
  productId: string | null;
  onChange: (productId: string | null) => void;
}) {
  return (
    <Select value={productId ?? ALL_PRODUCTS} onValueChange={(value) => onChange(value === ALL_PRODUCTS ? null : value)}>
      <SelectTrigger className="w-[180px]" aria-label="Filter by product">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL_PRODUCTS}>All Products</SelectItem>
        {products.map((product) => (
          <SelectItem key={product.id} value={product.id}>
            {product.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export function PolicyTable({
  rows,
  products,
  productId,
  onProductFilter,
  isFetching,
  isFetchingNextPage,
  hasNextPage,
  loadMore,
  onCreate,
  onView,
  onEdit,
  onDelete,
}: {
  rows: PolicyResponse[];
  products: ProductResponse[];
  productId: string | null;
  onProductFilter: (productId: string | null) => void;
  isFetching: boolean;
  isFetchingNextPage: boolean;
  hasNextPage: boolean;
  loadMore: () => void;
  onCreate: () => void;
  onView: (policy: PolicyResponse) => void;
  onEdit: (policy: PolicyResponse) => void;
  onDelete: (policy: PolicyResponse) => void;
}) {
  const { copy } = useCopyAction({ consoleFailure: "Failed to copy policy ID:" });
  const sentinel = useLoadMoreSentinel<HTMLTableRowElement>(loadMore, hasNextPage && !isFetchingNextPage);
  const lastRow = isFetchingNextPage ? (
    <LoadingMore text="Loading more policies..." />
  ) : !hasNextPage && rows.length > 0 ? (
    <div className="text-center text-xs text-muted-foreground">End of policies</div>
  ) : undefined;

  return (
    <ResourceTableCard
      className="min-h-0 flex-1"
      title="All Policies"
      description="Manage and monitor all your license policies"
      headerAction={
        <div className="flex items-center gap-2">
          <PolicyProductFilter products={products} productId={productId} onChange={onProductFilter} />
          <Button size="sm" className="min-w-[120px]" onClick={onCreate}>
            <PlusIcon />
            Add Policy
          </Button>
        </div>
      }
      rows={rows}
      columns={policyColumns(products)}
      isFetching={isFetching}
      getRowId={(policy) => policy.id}
      empty={{
        icon: <ShieldIcon className="size-6" />,
        title: "No policies found",
        description: "Get started by creating your first policy to define license restrictions and terms.",
      }}
      rowMenu={(policy, close) => (
        <ResourceRowMenu
          copyText="Copy Policy ID"
          editText="Edit Policy"
          editIcon={<SquarePenIcon />}
          deleteText="Delete Policy"
          onCopy={() => {
            void copy(policy.id);
            close();
          }}
          onView={() => onView(policy)}
          onEdit={() => onEdit(policy)}
          onDelete={() => onDelete(policy)}
        />
      )}
      markedRow={rows.length >= SENTINEL_FROM_END ? { fromEnd: SENTINEL_FROM_END, ref: sentinel } : undefined}
      lastRow={lastRow}
    />
  );
}
