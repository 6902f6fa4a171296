import { ActivityIcon, CircleAlertIcon, InfoIcon, LoaderCircleIcon, RefreshCwIcon } from "lucide-react";
import { toast } from "sonner";
import type { MachineResponse } from "@/api/machine";
import { useDialogAlert } from "@/components/forms/AlertedFormDialog";
import { Alert, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { formFailureText } from "@/lib/failureText";
import { machineStore } from "@/stores/resources";
import { machineDisplayName } from "./machineDisplay";

function firstLetterUpper(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1).toLowerCase();
}

function SummaryLine({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className="flex items-center gap-1.5 font-medium">{children}</span>
    </div>
  );
}

export function ResetHeartbeatDialog({
  open,
  onClose,
  machine,
}: {
  open: boolean;
  onClose: () => void;
  machine: MachineResponse | undefined;
}) {
  const reset = machineStore.useChange<string, MachineResponse>("resetHeartbeat");
  const alert = useDialogAlert();
  if (!machine) return null;
  const name = machineDisplayName(machine);
  const running = reset.isPending;

  const close = () => {
    alert.clear();
    onClose();
  };

  const confirm = async () => {
    alert.clear();
    try {
      await reset.mutateAsync(machine.id);
    } catch (failure) {
      alert.setError(formFailureText(failure, "Failed to reset machine heartbeat"));
      return;
    }
    toast.success(`Heartbeat reset successfully for "${name}"`);
    close();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && !running && close()}>
      <DialogContent className="sm:max-w-[480px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <RefreshCwIcon className="size-5" />
            Reset Machine Heartbeat
          </DialogTitle>
        </DialogHeader>
        {alert.error && (
          <Alert variant="destructive">
            <CircleAlertIcon />
            <AlertDescription>{alert.error}</AlertDescription>
          </Alert>
        )}
        <div className="space-y-2 rounded-md border bg-muted/50 p-3">
          <SummaryLine label="Machine Name">{name}</SummaryLine>
          <SummaryLine label="Current Heartbeat Status">
            <ActivityIcon className="size-4" />
            {firstLetterUpper(machine.heartbeat_status ?? "")}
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
        <DialogFooter>
          <Button variant="outline" disabled={running} onClick={close}>
            Cancel
          </Button>
          <Button disabled={running} onClick={() => void confirm()}>
            {running ? <LoaderCircleIcon className="animate-spin" /> : <RefreshCwIcon />}
            {running ? "Resetting..." : "Reset Heartbeat"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
