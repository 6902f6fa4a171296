import { useState } from "react";
import { toast } from "sonner";
import type { UpdateInput } from "@/api/common";
import type { CreatePolicyRequestDto, PolicyResponse, UpdatePolicyRequestDto } from "./policyApi";
import { FormDialog, recordFormTexts, useDialogAlert } from "@/components/forms/FormDialog";
import { isolating } from "@/components/shared/Isolated";
import { exceptionFailureText, failureDetail } from "@/lib/failureText";
import { toastFailure } from "@/lib/failureToast";
import { POLICY_FIELD_LABELS, POLICY_FORM_ID, PolicyForm } from "./PolicyForm";
import {
  droppedPolicyChanges,
  policyCreateInput,
  policyFormValuesOf,
  policyUpdateChanges,
  type PolicyFormValues,
} from "./policyFormValues";
import { policyStore } from "./policyStore";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";

const WIDTH = "sm:max-w-[32rem]";

export function CreatePolicyDialog({ open, onClose }: DialogProps) {
  const create = policyStore.useChange<CreatePolicyRequestDto, PolicyResponse>("create");
  // Survives closing by Escape; cleared by the next submit or Cancel.
  const alert = useDialogAlert();

  const submit = async (values: PolicyFormValues) => {
    alert.clear();
    if (!values.product_id) {
      alert.setError("Please select a product.");
      return;
    }
    try {
      const policy = await create.mutateAsync(policyCreateInput(values));
      toast.success(isolating`Policy "${policy.name}" created successfully!`);
      onClose();
    } catch (failure) {
      alert.setError(failureDetail(failure) ?? "Failed to create policy");
    }
  };

  return (
    <FormDialog
      open={open}
      onClose={onClose}
      texts={recordFormTexts("create", "Policy", { description: "Add a new license policy to your account." })}
      alert={alert}
      busy={create.isPending}
      formId={POLICY_FORM_ID}
      className={WIDTH}
      footerRule
    >
      <PolicyForm mode="create" onSubmit={(values) => void submit(values)} />
    </FormDialog>
  );
}

export function EditPolicyDialog({ open, onClose, record: policy }: RecordDialogProps<PolicyResponse>) {
  const update = policyStore.useChange<UpdateInput<UpdatePolicyRequestDto>, PolicyResponse>("update");
  const [submitting, setSubmitting] = useState(false);
  if (!policy) return null;
  const initial = policyFormValuesOf(policy);

  const submit = async (values: PolicyFormValues) => {
    setSubmitting(true);
    try {
      const updated = await update.mutateAsync([policy.id, policyUpdateChanges(values)]);
      const dropped = droppedPolicyChanges(initial, values, updated);
      if (dropped.length > 0) {
        // Emptied values are sent as "no change"; say so instead of claiming success.
        toast.error(`Not saved: ${dropped.map((key) => POLICY_FIELD_LABELS[key]).join(", ")}`, {
          description: "The service keeps a value that is emptied here.",
        });
        return;
      }
      toast.success("Policy updated successfully");
      onClose();
    } catch (failure) {
      toastFailure(exceptionFailureText(failure, "Failed to update policy"), failure);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <FormDialog
      open={open}
      onClose={onClose}
      texts={recordFormTexts("edit", "Policy", {
        description: `Modify the settings and restrictions for "${policy.name}".`,
      })}
      busy={submitting}
      formId={POLICY_FORM_ID}
      className={WIDTH}
      footerRule
    >
      <PolicyForm mode="edit" initialValues={initial} onSubmit={(values) => void submit(values)} />
    </FormDialog>
  );
}
