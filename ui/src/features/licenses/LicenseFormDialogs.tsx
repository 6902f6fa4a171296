import type { UpdateInput } from "@/api/common";
import type { CreateLicenseRequestDto, LicenseResponse, UpdateLicenseRequestDto } from "./licenseApi";
import { SavingFormDialog, type FormDialogTexts } from "@/components/forms/FormDialog";
import { LICENSE_FORM_ID, LicenseForm } from "./LicenseForm";
import { licenseCreateInput, licenseFormValuesOf, licenseUpdateChanges, type LicenseFormValues } from "./licenseFormValues";
import { licenseStore } from "./licenseStore";

const CREATE_TEXTS = {
  title: "Create New License",
  description: "Create a new license for your product.",
  submitText: "Create License",
  busyText: "Creating...",
};

const EDIT_TEXTS = {
  title: "Edit License",
  description: "Update the license information.",
  submitText: "Update License",
  busyText: "Updating...",
};

/** One license dialog: its alert survives closing by Escape until the next submit or Cancel. */
function LicenseFormDialog({
  open,
  onClose,
  texts,
  license,
  busy,
  save,
}: {
  open: boolean;
  onClose: () => void;
  texts: FormDialogTexts;
  license?: LicenseResponse;
  busy: boolean;
  save: (values: LicenseFormValues) => Promise<LicenseResponse>;
}) {
  const editing = license !== undefined;
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={texts}
      failureText={editing ? "Failed to update license" : "Failed to create license"}
      successText={(saved) => `License "${saved.name || saved.id}" ${editing ? "updated" : "created"} successfully!`}
      save={save}
      busy={busy}
      formId={LICENSE_FORM_ID}
      className="sm:max-w-[600px]"
    >
      {(submit) => (
        <LicenseForm
          mode={editing ? "edit" : "create"}
          initialValues={licenseFormValuesOf(license)}
          onSubmit={submit}
        />
      )}
    </SavingFormDialog>
  );
}

export function CreateLicenseDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = licenseStore.useChange<CreateLicenseRequestDto, LicenseResponse>("create");
  return (
    <LicenseFormDialog
      open={open}
      onClose={onClose}
      texts={CREATE_TEXTS}
      busy={create.isPending}
      save={(values) => create.mutateAsync(licenseCreateInput(values))}
    />
  );
}

export function EditLicenseDialog({
  open,
  onClose,
  license,
}: {
  open: boolean;
  onClose: () => void;
  license: LicenseResponse | undefined;
}) {
  const update = licenseStore.useChange<UpdateInput<UpdateLicenseRequestDto>, LicenseResponse>("update");
  if (!license) return null;
  return (
    <LicenseFormDialog
      key={license.id}
      open={open}
      onClose={onClose}
      texts={EDIT_TEXTS}
      license={license}
      busy={update.isPending}
      save={(values) => update.mutateAsync([license.id, licenseUpdateChanges(values, license)])}
    />
  );
}
