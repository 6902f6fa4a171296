import type { LicenseResponse } from "./licenseApi";
import { recordFormDialogs } from "@/components/forms/FormDialog";
import { isolating } from "@/components/shared/Isolated";
import { LICENSE_FORM_ID, LicenseForm } from "./LicenseForm";
import { licenseCreateInput, licenseFormValuesOf, licenseUpdateChanges } from "./licenseFormValues";
import { licenseStore } from "./licenseStore";

// Both dialogs keep their alert across closing by Escape, until the next submit or Cancel.
export const { Create: CreateLicenseDialog, Edit: EditLicenseDialog } = recordFormDialogs({
  form: {
    noun: "License",
    formId: LICENSE_FORM_ID,
    className: "sm:max-w-[600px]",
    savedText: (license: LicenseResponse, done) => isolating`License "${license.name || license.id}" ${done} successfully!`,
    texts: {
      create: { description: "Create a new license for your product." },
      edit: { description: "Update the license information." },
    },
  },
  store: licenseStore,
  createInput: licenseCreateInput,
  updateChanges: (license, values) => licenseUpdateChanges(values, license),
  body: ({ kind, record, submit }) => (
    <LicenseForm mode={kind} initialValues={licenseFormValuesOf(record)} onSubmit={submit} />
  ),
  edit: { keyed: true },
});
