import type { PolicyResponse } from "./policyApi";
import { TypeToConfirmDialog, confirmWithToasts, confirmationTarget } from "@/components/shared/TypeToConfirmDialog";
import { exceptionFailureText } from "@/lib/failureText";
import { useRecordName } from "@/components/shared/RecordName";
import { policyStore } from "./policyStore";
import { PRODUCT_NAMES } from "@/features/products";

export function DeletePolicyDialog({
  open,
  onClose,
  policy,
}: {
  open: boolean;
  onClose: () => void;
  policy: PolicyResponse | undefined;
}) {
  const remove = policyStore.useChange<string, null>("delete");
  const product = useRecordName({ ...PRODUCT_NAMES, id: policy?.product_id });
  if (!policy) return null;
  const target = confirmationTarget(policy.name, policy.id);

  return (
    <TypeToConfirmDialog
      open={open}
      onClose={onClose}
      target={target}
      facts={[
        { label: "Policy Name", value: policy.name },
        { label: "Product", value: product.name },
        { label: "Policy ID", value: policy.id, mono: true },
      ]}
      texts={{
        title: "Delete Policy",
        description: "This action will permanently delete the policy and cannot be undone.",
        warning: "All licenses using this policy may be affected. This action cannot be undone.",
        promptEnding: "to confirm deletion",
        placeholder: target === policy.id ? "Enter policy ID" : "Enter policy name",
        confirmText: "Yes, Delete Policy",
        runningText: "Deleting Policy...",
      }}
      onConfirm={() =>
        confirmWithToasts(
          () => remove.mutateAsync(policy.id),
          "Policy deleted successfully",
          (failure) => exceptionFailureText(failure, "Failed to delete policy"),
        )
      }
    />
  );
}
