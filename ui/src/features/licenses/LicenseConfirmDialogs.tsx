import type { LicenseResponse } from "./licenseApi";
import {
  TypeToConfirmDialog,
  confirmationTarget,
  deletionTexts,
  type TypeToConfirmTexts,
} from "@/components/shared/TypeToConfirmDialog";
import type { RecordDialogProps } from "@/components/shared/recordDialog";
import { useRecordName } from "@/components/shared/RecordName";
import { useLicenseRowActions } from "./useLicenseRowActions";
import { POLICY_NAMES } from "@/features/policies";
import { PRODUCT_NAMES } from "@/features/products";

type ConfirmProps = RecordDialogProps<LicenseResponse>;

/** Delete and revoke: typed confirmation of the name, or of the id when the name is blank. */
function LicenseConfirmDialog({
  record: license,
  texts,
  run,
  ...dialog
}: ConfirmProps & { texts: TypeToConfirmTexts; run: (license: LicenseResponse) => Promise<boolean> }) {
  const product = useRecordName({ ...PRODUCT_NAMES, id: license?.product_id });
  const policy = useRecordName({ ...POLICY_NAMES, id: license?.policy });
  if (!license) return null;
  return (
    <TypeToConfirmDialog
      {...dialog}
      target={confirmationTarget(license.name, license.id)}
      facts={[
        { label: "License Name", value: license.name || "Unnamed License" },
        { label: "Product", value: product.name },
        { label: "Policy", value: policy.name },
        { label: "License ID", value: license.id, mono: true },
      ]}
      texts={texts}
      onConfirm={() => run(license)}
    />
  );
}

export function DeleteLicenseDialog(props: ConfirmProps) {
  const actions = useLicenseRowActions();
  return (
    <LicenseConfirmDialog
      {...props}
      texts={deletionTexts(
        "License",
        "All associated machines and data will be permanently deleted. This action cannot be undone.",
        "Enter license name or ID",
      )}
      run={(license) => actions.run("delete", license)}
    />
  );
}

export function RevokeLicenseDialog(props: ConfirmProps) {
  const actions = useLicenseRowActions();
  return (
    <LicenseConfirmDialog
      {...props}
      texts={{
        title: "Revoke License",
        description: "This action will permanently revoke the license and cannot be undone.",
        warning:
          "Revoking this license will permanently disable it. All associated machines will lose access immediately. This action cannot be undone.",
        warningTone: "destructive",
        promptEnding: "to confirm revocation",
        placeholder: "Enter license name or ID",
        confirmText: "Yes, Revoke License",
        runningText: "Revoking License...",
      }}
      run={(license) => actions.run("revoke", license)}
    />
  );
}
