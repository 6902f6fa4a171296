import type { MachineResponse } from "./machineApi";
import { TypeToConfirmDialog, confirmWithToasts, type ConfirmFact } from "@/components/shared/TypeToConfirmDialog";
import { exceptionFailureText } from "@/lib/failureText";
import { deactivationTarget, machineDisplayName } from "./MachineDisplay";
import { machineStore } from "./machineStore";

export function DeactivateMachineDialog({
  open,
  onClose,
  machine,
}: {
  open: boolean;
  onClose: () => void;
  machine: MachineResponse | undefined;
}) {
  const deactivate = machineStore.useChange<string, null>("deactivate");
  if (!machine) return null;
  const target = deactivationTarget(machine);
  const facts: ConfirmFact[] = [
    { label: "Machine Name", value: machineDisplayName(machine) },
    { label: "Machine Fingerprint", value: machine.fingerprint, mono: true },
    ...(machine.platform ? [{ label: "Platform", value: machine.platform }] : []),
    ...(machine.hostname ? [{ label: "Hostname", value: machine.hostname, mono: true }] : []),
  ];
  return (
    <TypeToConfirmDialog
      open={open}
      onClose={onClose}
      target={target}
      facts={facts}
      texts={{
        title: "Deactivate Machine",
        description: "This action will permanently deactivate the machine and remove it from the license.",
        warning:
          "This will deactivate the machine and remove it from the license. This action cannot be undone. The machine will need to be re-activated to access the licensed software.",
        promptEnding: "to confirm",
        placeholder: target,
        confirmText: "Yes, Deactivate Machine",
        runningText: "Deactivating...",
      }}
      onConfirm={() =>
        confirmWithToasts(
          () => deactivate.mutateAsync(machine.id),
          "Machine deactivated successfully",
          (failure) => exceptionFailureText(failure, "Failed to deactivate machine"),
        )
      }
    />
  );
}
