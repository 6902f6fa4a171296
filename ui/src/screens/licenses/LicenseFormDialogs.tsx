import { useState } from "react";
import { toast } from "sonner";
import type { UpdateInput } from "@/api/common";
import type { CreateLicenseRequestDto, LicenseResponse, UpdateLicenseRequestDto } from "@/api/license";
import { FormDialogFrame } from "@/components/forms/FormDialogFrame";
import { formFailureText } from "@/lib/failureText";
import { licenseStore } from "@/stores/resources";
import { LICENSE_FORM_ID, LicenseForm } from "./LicenseForm";
import { licenseCreateInput, licenseFormValuesOf, licenseUpdateChanges, type LicenseFormValues } from "./licenseFormValues";
import { useLicenseLookups } from "./useLicenseLookups";

interface FlowTexts {
  title: string;
  description: string;
  submitText: string;
  busyText: string;
  done: string;
  consoleText: string;
  fallback: string;
}

const CREATE_TEXTS: FlowTexts = {
  title: "Create New License",
  description: "Create a new license for your product.",
  submitText: "Create License",
  busyText: "Creating...",
  done: "created successfully!",
  consoleText: "Failed to create license:",
  fallback: "Failed to create license",
};

const EDIT_TEXTS: FlowTexts = {
  title: "Edit License",
  description: "Update the license information.",
  submitText: "Update License",
  busyText: "Updating...",
  done: "updated successfully!",
  consoleText: "Failed to update license:",
  fallback: "Failed to update license",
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
  texts: FlowTexts;
  license?: LicenseResponse;
  busy: boolean;
  save: (values: LicenseFormValues) => Promise<LicenseResponse>;
}) {
  const { policies, users } = useLicenseLookups();
  const [error, setError] = useState<string | null>(null);

  const submit = async (values: LicenseFormValues) => {
    setError(null);
    try {
      const saved = await save(values);
      toast.success(`License "${saved.name || saved.id}" ${texts.done}`);
      onClose();
    } catch (failure) {
      console.error(texts.consoleText, failure);
      setError(formFailureText(failure, texts.fallback));
    }
  };

  return (
    <FormDialogFrame
      className="sm:max-w-[600px]"
      formId={LICENSE_FORM_ID}
      open={open}
      onClose={onClose}
      onCancel={() => {
        setError(null);
        onClose();
      }}
      title={texts.title}
      description={texts.description}
      error={error}
      busy={busy}
      submitText={texts.submitText}
      busyText={texts.busyText}
    >
      <LicenseForm
        mode={license ? "edit" : "create"}
        initialValues={licenseFormValuesOf(license)}
        policies={policies}
        users={users}
        onSubmit={(values) => void submit(values)}
      />
    </FormDialogFrame>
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
      save={(values) => update.mutateAsync([license.id, licenseUpdateChanges(values)])}
    />
  );
}
