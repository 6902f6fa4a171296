import type { PolicyResponse } from "./policyApi";
import { TypeToConfirmDialog, confirmChange, confirmationTarget, deletionTexts, namedRecordFacts } from "@/components/shared/TypeToConfirmDialog";
import { useRecordName } from "@/components/shared/RecordName";
import { policyStore } from "./policyStore";
import { PRODUCT_NAMES } from "@/features/products";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

export function DeletePolicyDialog({ record: policy, ...dialog }: RecordDialogProps<PolicyResponse>) {
  const remove = policyStore.useChange<string, null>("delete");
  const product = useRecordName({ ...PRODUCT_NAMES, id: policy?.product_id });
  if (!policy) return null;
  const target = confirmationTarget(policy.name, policy.id);

  return (
    <TypeToConfirmDialog
      {...dialog}
      target={target}
      facts={namedRecordFacts("Policy", policy, [{ label: "Product", value: product.name }])}
      texts={deletionTexts(
        "Policy",
        "All licenses using this policy may be affected. This action cannot be undone.",
        target === policy.id ? "Enter policy ID" : "Enter policy name",
      )}
      onConfirm={() =>
        confirmChange(() => remove.mutateAsync(policy.id), "Policy deleted successfully", "Failed to delete policy")
      }
    />
  );
}
