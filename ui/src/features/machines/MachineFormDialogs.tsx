import type { UpdateInput } from "@/api/common";
import type { CreateMachineRequestDto, MachineResponse, UpdateMachineRequestDto } from "./machineApi";
import { SavingFormDialog } from "@/components/forms/FormDialog";
import { MACHINE_FORM_ID, MachineForm, machineFormValues, type MachineFormResult } from "./MachineForm";
import { machineDisplayName, shortId } from "./MachineDisplay";
import { machineStore } from "./machineStore";

const orNull = (text: string) => (text === "" ? null : text);

function descriptiveChanges(values: MachineFormResult): UpdateMachineRequestDto {
  return {
    name: orNull(values.name),
    platform: orNull(values.platform),
    hostname: orNull(values.hostname),
    ip: orNull(values.ip),
    cores: values.cores,
    metadata: values.metadata as UpdateMachineRequestDto["metadata"],
  };
}

const WIDTH = "sm:max-w-2xl";

export function CreateMachineDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = machineStore.useChange<CreateMachineRequestDto, MachineResponse>("create");
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{ title: "Add New Machine", submitText: "Create Machine", busyText: "Creating..." }}
      failureText="Failed to create machine"
      successText={(machine) => `Machine "${machine.name || shortId(machine.id)}" created successfully!`}
      save={(values: MachineFormResult) =>
        create.mutateAsync({
          fingerprint: values.fingerprint,
          ...descriptiveChanges(values),
          license_id: values.license_id,
        })
      }
      busy={create.isPending}
      formId={MACHINE_FORM_ID}
      className={WIDTH}
    >
      {(submit) => <MachineForm mode="create" onSubmit={submit} />}
    </SavingFormDialog>
  );
}

export function EditMachineDialog({
  open,
  onClose,
  machine,
}: {
  open: boolean;
  onClose: () => void;
  machine: MachineResponse | undefined;
}) {
  const update = machineStore.useChange<UpdateInput<UpdateMachineRequestDto>, MachineResponse>("update");
  if (!machine) return null;
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Edit Machine",
        subtitle: machineDisplayName(machine),
        submitText: "Update Machine",
        busyText: "Updating...",
      }}
      failureText="Failed to update machine"
      successText={(updated) => `Machine "${machineDisplayName(updated)}" updated successfully!`}
      save={(values: MachineFormResult) => update.mutateAsync([machine.id, descriptiveChanges(values)])}
      busy={update.isPending}
      formId={MACHINE_FORM_ID}
      className={WIDTH}
      clearAlertOnOpen
    >
      {(submit) => <MachineForm mode="edit" initialValues={machineFormValues(machine)} onSubmit={submit} />}
    </SavingFormDialog>
  );
}
