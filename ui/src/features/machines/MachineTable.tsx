import { CpuIcon, EyeIcon, MonitorIcon, PenIcon, RefreshCwIcon, Trash2Icon } from "lucide-react";
import type { MachineResponse } from "./machineApi";
import { emptyState } from "@/components/lists/ListFilters";
import { PagedTableCard } from "@/components/lists/PagedTableCard";
import { withoutSorting } from "@/components/shared/tableSorting";
import { DropdownMenuItem, DropdownMenuSeparator } from "@/components/ui/DropdownMenu";
import { CutText } from "@/components/shared/CutText";
import { formatDate } from "@/lib/dates";
import { HeartbeatBadges, PlatformIcon, machineDisplayName } from "./MachineDisplay";
import { MachineFilterBar, useMachinesFiltered } from "./MachineFilterBar";
import type { machineStore } from "./machineStore";

const columns = withoutSorting<MachineResponse>([
  {
    id: "machine",
    header: "Machine",
    cell: ({ row }) => (
      <div>
        <CutText className="font-medium" text={machineDisplayName(row.original)} />
        <CutText className="font-mono text-xs text-muted-foreground" text={row.original.fingerprint} />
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
    cell: ({ row }) => formatDate(row.original.created),
  },
])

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
  const filtered = useMachinesFiltered();
  return (
    <PagedTableCard
      pages={pages}
      loadingMoreText="Loading more machines..."
      title="All Machines"
      description="Manage and monitor activated machines across your licenses"
      headerAction={<MachineFilterBar onCreate={actions.onCreate} />}
      columns={columns}
      empty={emptyState(
        filtered,
        {
          icon: <MonitorIcon className="size-6" />,
          title: "No machines found",
          description:
            "No machines have been activated yet. Machines will appear here when they are activated through your licensing system.",
        },
        "machines",
      )}
      rowLabel={machineDisplayName}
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
    />
  );
}
