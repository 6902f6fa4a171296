import { CpuIcon, EyeIcon, MonitorIcon, PenIcon, PlusIcon, RefreshCwIcon, Trash2Icon, XIcon } from "lucide-react";
import type { MachineResponse } from "@/api/machine";
import { LoadingMore } from "@/components/lists/LoadingMore";
import { LoadMoreSentinel } from "@/components/shared/LoadMoreSentinel";
import { ResourceTableCard, withoutSorting } from "@/components/shared/ResourceTableCard";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/dropdown-menu";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { formatLocalDate } from "@/lib/dates";
import { machineStore, productStore } from "@/stores/resources";
import { HeartbeatBadges, PlatformIcon, machineDisplayName } from "./machineDisplay";

const ALL_PRODUCTS = "all";

const columns = withoutSorting<MachineResponse>([
  {
    id: "machine",
    header: "Machine",
    cell: ({ row }) => (
      <div>
        <div className="font-medium">{machineDisplayName(row.original)}</div>
        <div className="font-mono text-xs text-muted-foreground">{row.original.fingerprint}</div>
      </div>
    ),
  },
  {
    id: "status",
    header: "Status",
    cell: ({ row }) => <HeartbeatBadges machine={row.original} emptyAsNotStarted />,
  },
  {
    id: "platform",
    header: "Platform",
    cell: ({ row }) =>
      row.original.platform ? (
        <div className="flex items-center gap-2 text-muted-foreground">
          <PlatformIcon platform={row.original.platform} />
          {row.original.platform}
        </div>
      ) : (
        <span className="text-muted-foreground">—</span>
      ),
  },
  {
    id: "cores",
    header: "Cores",
    cell: ({ row }) =>
      row.original.cores ? (
        <div className="flex items-center gap-1.5">
          <CpuIcon className="size-4 text-muted-foreground" />
          {row.original.cores}
        </div>
      ) : (
        <span className="text-muted-foreground">—</span>
      ),
  },
  {
    id: "created",
    header: "Created",
    cell: ({ row }) => formatLocalDate(row.original.created),
  },
])

function FilterBar({ onCreate }: { onCreate: () => void }) {
  const { filters, setFilters, clearFilters } = machineStore.useFilters();
  const products = productStore.useList();
  const count = filters.product ? 1 : 0;
  return (
    <div className="flex items-center gap-2">
      <Select
        value={filters.product ?? ALL_PRODUCTS}
        onValueChange={(value) => setFilters({ product: value === ALL_PRODUCTS ? null : value })}
      >
        <SelectTrigger className="w-[180px]" aria-label="Filter by product">
          <SelectValue placeholder="Filter by product" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={ALL_PRODUCTS}>All Products</SelectItem>
          {products.rows.map((product) => (
            <SelectItem key={product.id} value={product.id}>
              {product.name}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      {count > 0 && (
        <>
          <Badge variant="secondary">
            {count} filter{count === 1 ? "" : "s"}
          </Badge>
          <Button variant="ghost" size="iconSm" aria-label="Clear filters" onClick={clearFilters}>
            <XIcon />
          </Button>
        </>
      )}
      <Button size="sm" className="min-w-[120px]" onClick={onCreate}>
        <PlusIcon />
        Add Machine
      </Button>
    </div>
  );
}

export interface MachineRowActions {
  onCreate: () => void;
  onView: (machine: MachineResponse) => void;
  onEdit: (machine: MachineResponse) => void;
  onResetHeartbeat: (machine: MachineResponse) => void;
  onDeactivate: (machine: MachineResponse) => void;
}

export function MachineTable({
  pages,
  actions,
}: {
  pages: ReturnType<typeof machineStore.usePages>;
  actions: MachineRowActions;
}) {
  return (
    <ResourceTableCard
      className="min-h-0 flex-1"
      title="All Machines"
      description="Manage and monitor activated machines across your licenses"
      headerAction={<FilterBar onCreate={actions.onCreate} />}
      rows={pages.rows}
      columns={columns}
      isFetching={pages.isFetching}
      getRowId={(machine) => machine.id}
      empty={{
        icon: <MonitorIcon className="size-6" />,
        title: "No machines found",
        description:
          "No machines have been activated yet. Machines will appear here when they are activated through your licensing system.",
      }}
      rowMenu={(machine) => (
        <>
          <DropdownMenuItem onSelect={() => actions.onView(machine)}>
            <EyeIcon />
            View Details
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => actions.onEdit(machine)}>
            <PenIcon />
            Edit Machine
          </DropdownMenuItem>
          {machine.require_heartbeat && (
            <DropdownMenuItem onSelect={() => actions.onResetHeartbeat(machine)}>
              <RefreshCwIcon />
              Reset Heartbeat
            </DropdownMenuItem>
          )}
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => actions.onDeactivate(machine)}>
            <Trash2Icon />
            Deactivate
          </DropdownMenuItem>
        </>
      )}
      lastRow={pages.isFetchingNextPage ? <LoadingMore text="Loading more machines..." /> : undefined}
      footer={
        <LoadMoreSentinel
          loadMore={pages.loadMore}
          hasNextPage={pages.hasNextPage}
          isFetchingNextPage={pages.isFetchingNextPage}
        />
      }
    />
  );
}
