import type { MachineResponse } from "./machineApi";
import { TypeToConfirmDialog, type ConfirmFact } from "@/components/shared/TypeToConfirmDialog";
import { deactivationTarget, machineDisplayName } from "./MachineDisplay";
import { useMachineRowActions } from "./useMachineRowActions";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function DeactivateMachineDialog({ record: machine, ...dialog }: RecordDialogProps<MachineResponse>) {
  const actions = useMachineRowActions();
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
      {...dialog}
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
      onConfirm={() => actions.run("deactivate", machine)}
    />
  );
}
