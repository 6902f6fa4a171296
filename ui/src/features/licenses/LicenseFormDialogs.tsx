import type { UpdateInput } from "@/api/common";
import type { CreateLicenseRequestDto, LicenseResponse, UpdateLicenseRequestDto } from "./licenseApi";
import { RecordFormDialog, type RecordForm } from "@/components/forms/FormDialog";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
import { LICENSE_FORM_ID, LicenseForm } from "./LicenseForm";
import { licenseCreateInput, licenseFormValuesOf, licenseUpdateChanges, type LicenseFormValues } from "./licenseFormValues";
import { licenseStore } from "./licenseStore";

// Both dialogs keep their alert across closing by Escape, until the next submit or Cancel.
const LICENSE_FORM: RecordForm<LicenseResponse> = {
  noun: "License",
  formId: LICENSE_FORM_ID,
  className: "sm:max-w-[600px]",
  savedText: (license, done) => `License "${license.name || license.id}" ${done} successfully!`,
  texts: {
    create: { description: "Create a new license for your product." },
    edit: { description: "Update the license information." },
  },
};

export function CreateLicenseDialog(props: DialogProps) {
  const create = licenseStore.useChange<CreateLicenseRequestDto, LicenseResponse>("create");
  return (
    <RecordFormDialog {...props} kind="create" form={LICENSE_FORM} change={create} input={licenseCreateInput}>
      {(submit) => <LicenseForm mode="create" initialValues={licenseFormValuesOf(undefined)} onSubmit={submit} />}
    </RecordFormDialog>
  );
}

export function EditLicenseDialog({ record: license, ...dialog }: RecordDialogProps<LicenseResponse>) {
  const update = licenseStore.useChange<UpdateInput<UpdateLicenseRequestDto>, LicenseResponse>("update");
  if (!license) return null;
  return (
    <RecordFormDialog
      key={license.id}
      {...dialog}
      kind="edit"
      form={LICENSE_FORM}
      change={update}
      input={(values: LicenseFormValues): UpdateInput<UpdateLicenseRequestDto> => [
        license.id,
        licenseUpdateChanges(values, license),
      ]}
    >
      {(submit) => <LicenseForm mode="edit" initialValues={licenseFormValuesOf(license)} onSubmit={submit} />}
    </RecordFormDialog>
  );
}
