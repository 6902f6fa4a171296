import { useEffect } from "react";
import { toast } from "sonner";
import type { UpdateInput } from "@/api/common";
import type { CreateMachineRequestDto, MachineResponse, UpdateMachineRequestDto } from "@/api/machine";
import { AlertedFormDialog, useDialogAlert } from "@/components/forms/AlertedFormDialog";
import { formFailureText } from "@/lib/failureText";
import { machineStore } from "@/stores/resources";
import { MACHINE_FORM_ID, MachineForm, machineFormValues, type MachineFormResult } from "./MachineForm";
import { machineDisplayName, shortId } from "./machineDisplay";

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

export function CreateMachineDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = machineStore.useChange<CreateMachineRequestDto, MachineResponse>("create");
  const alert = useDialogAlert();

  const submit = async (values: MachineFormResult) => {
    alert.clear();
    try {
      const machine = await create.mutateAsync({
        fingerprint: values.fingerprint,
        ...descriptiveChanges(values),
        license_id: values.license_id,
      });
      toast.success(`Machine "${machine.name || shortId(machine.id)}" created successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to create machine:", failure);
      alert.setError(formFailureText(failure, "Failed to create machine"));
    }
  };

  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Add New Machine"
      className="sm:max-w-2xl"
      alert={alert}
      running={create.isPending}
      formId={MACHINE_FORM_ID}
      submitText="Create Machine"
      runningText="Creating..."
    >
      {open && <MachineForm mode="create" onSubmit={(values) => void submit(values)} />}
    </AlertedFormDialog>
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
  const alert = useDialogAlert();
  const { clear } = alert;
  useEffect(() => {
    if (open) clear();
  }, [open, clear]);
  if (!machine) return null;

  const submit = async (values: MachineFormResult) => {
    alert.clear();
    try {
      const updated = await update.mutateAsync([machine.id, descriptiveChanges(values)]);
      toast.success(`Machine "${machineDisplayName(updated)}" updated successfully!`);
      onClose();
    } catch (failure) {
      console.error("Failed to update machine:", failure);
      alert.setError(formFailureText(failure, "Failed to update machine"));
    }
  };

  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Edit Machine"
      subtitle={machineDisplayName(machine)}
      className="sm:max-w-2xl"
      alert={alert}
      running={update.isPending}
      formId={MACHINE_FORM_ID}
      submitText="Update Machine"
      runningText="Updating..."
    >
      {open && (
        <MachineForm
          key={machine.id}
          mode="edit"
          initialValues={machineFormValues(machine)}
          onSubmit={(values) => void submit(values)}
        />
      )}
    </AlertedFormDialog>
  );
}
