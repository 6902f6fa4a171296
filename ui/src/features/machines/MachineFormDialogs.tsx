import type { UpdateInput } from "@/api/common";
import type { CreateMachineRequestDto, MachineResponse, UpdateMachineRequestDto } from "./machineApi";
import { RecordFormDialog, type RecordForm } from "@/components/forms/FormDialog";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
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

const MACHINE_FORM: RecordForm<MachineResponse> = {
  noun: "Machine",
  formId: MACHINE_FORM_ID,
  className: "sm:max-w-2xl",
  savedText: (machine, done) =>
    `Machine "${done === "created" ? machine.name || shortId(machine.id) : machineDisplayName(machine)}" ${done} successfully!`,
  texts: { create: { title: "Add New Machine" } },
};

function machineCreateInput(values: MachineFormResult): CreateMachineRequestDto {
  return { fingerprint: values.fingerprint, ...descriptiveChanges(values), license_id: values.license_id };
}

export function CreateMachineDialog(props: DialogProps) {
  const create = machineStore.useChange<CreateMachineRequestDto, MachineResponse>("create");
  return (
    <RecordFormDialog {...props} kind="create" form={MACHINE_FORM} change={create} input={machineCreateInput}>
      {(submit) => <MachineForm mode="create" onSubmit={submit} />}
    </RecordFormDialog>
  );
}

export function EditMachineDialog({ record: machine, ...dialog }: RecordDialogProps<MachineResponse>) {
  const update = machineStore.useChange<UpdateInput<UpdateMachineRequestDto>, MachineResponse>("update");
  if (!machine) return null;
  return (
    <RecordFormDialog
      {...dialog}
      kind="edit"
      form={MACHINE_FORM}
      texts={{ subtitle: machineDisplayName(machine) }}
      change={update}
      input={(values: MachineFormResult): UpdateInput<UpdateMachineRequestDto> => [machine.id, descriptiveChanges(values)]}
      clearAlertOnOpen
    >
      {(submit) => <MachineForm mode="edit" initialValues={machineFormValues(machine)} onSubmit={submit} />}
    </RecordFormDialog>
  );
}
