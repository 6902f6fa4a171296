import type { CreateMachineRequestDto, MachineResponse, UpdateMachineRequestDto } from "./machineApi";
import { recordFormDialogs } from "@/components/forms/FormDialog";
import { isolating } from "@/components/shared/Isolated";
import { emptyAsNull } from "@/components/forms/fieldText";
import { MACHINE_FORM_ID, MachineForm, machineFormValues, type MachineFormResult } from "./MachineForm";
import { machineDisplayName, shortId } from "./MachineDisplay";
import { machineStore } from "./machineStore";

function descriptiveChanges(values: MachineFormResult): UpdateMachineRequestDto {
  return {
    name: emptyAsNull(values.name),
    platform: emptyAsNull(values.platform),
    hostname: emptyAsNull(values.hostname),
    ip: emptyAsNull(values.ip),
    cores: values.cores,
    metadata: values.metadata as UpdateMachineRequestDto["metadata"],
  };
}

function machineCreateInput(values: MachineFormResult): CreateMachineRequestDto {
  return { fingerprint: values.fingerprint, ...descriptiveChanges(values), license_id: values.license_id };
}

export const { Create: CreateMachineDialog, Edit: EditMachineDialog } = recordFormDialogs({
  form: {
    noun: "Machine",
    formId: MACHINE_FORM_ID,
    className: "sm:max-w-2xl",
    savedText: (machine: MachineResponse, done) =>
      isolating`Machine "${done === "created" ? machine.name || shortId(machine.id) : machineDisplayName(machine)}" ${done} successfully!`,
    texts: { create: { title: "Add New Machine" } },
  },
  store: machineStore,
  createInput: machineCreateInput,
  updateChanges: (_machine, values: MachineFormResult) => descriptiveChanges(values),
  body: ({ kind, record, submit }) => (
    <MachineForm mode={kind} initialValues={record && machineFormValues(record)} onSubmit={submit} />
  ),
  edit: { clearAlertOnOpen: true, texts: (machine) => ({ subtitle: machineDisplayName(machine) }) },
});
