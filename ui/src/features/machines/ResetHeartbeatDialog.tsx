import { ActivityIcon, InfoIcon, RefreshCwIcon } from "lucide-react";
import type { MachineResponse } from "./machineApi";
import { ChangeConfirmDialog } from "@/components/shared/ChangeConfirmDialog";
import { isolating } from "@/components/shared/Isolated";
import { formFailureText } from "@/lib/failureText";
import { heartbeatStatusLabel, machineDisplayName } from "./MachineDisplay";
import { machineStore } from "./machineStore";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

function SummaryLine({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className="flex items-center gap-1.5 font-medium">{children}</span>
    </div>
  );
}

export function ResetHeartbeatDialog({ open, onClose, record: machine }: RecordDialogProps<MachineResponse>) {
  const reset = machineStore.useChange<string, MachineResponse>("resetHeartbeat");
  if (!machine) return null;
  const name = machineDisplayName(machine);

  return (
    <ChangeConfirmDialog
      open={open}
      onClose={onClose}
      title="Reset Machine Heartbeat"
      titleIcon={<RefreshCwIcon className="size-5" />}
      className="sm:max-w-[480px]"
      confirm={{ text: "Reset Heartbeat", runningText: "Resetting...", icon: <RefreshCwIcon /> }}
      running={reset.isPending}
      run={() => reset.mutateAsync(machine.id)}
      successText={isolating`Heartbeat reset successfully for "${name}"`}
      failureText={(failure) => formFailureText(failure, "Failed to reset machine heartbeat")}
    >
      <div className="space-y-2 rounded-md border bg-muted/50 p-3">
        <SummaryLine label="Machine Name">{name}</SummaryLine>
        <SummaryLine label="Current Heartbeat Status">
          <ActivityIcon className="size-4" />
          {heartbeatStatusLabel(machine.heartbeat_status ?? "")}
        </SummaryLine>
        {machine.heartbeat_duration ? (
          <SummaryLine label="Heartbeat Interval">{machine.heartbeat_duration} seconds</SummaryLine>
        ) : null}
      </div>
      <div className="flex gap-3 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
        <InfoIcon className="mt-0.5 size-4 shrink-0 text-blue-600" />
        <div>
          <div className="font-semibold">What does this do?</div>
          <p>
            Resetting the heartbeat will clear the current heartbeat status and allow the machine to start fresh
            heartbeat monitoring. This is useful when a machine appears as "dead" but should be marked as "alive".
          </p>
        </div>
      </div>
    </ChangeConfirmDialog>
  );
}
