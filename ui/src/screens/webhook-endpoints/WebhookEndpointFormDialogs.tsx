import { toast } from "sonner";
import type { UpdateInput } from "@/api/common";
import type {
  CreateWebhookEndpointRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
} from "@/api/webhook_endpoint";
import { AlertedFormDialog, useDialogAlert } from "@/components/forms/AlertedFormDialog";
import { formFailureText } from "@/lib/failureText";
import { webhookEndpointStore } from "@/stores/resources";
import {
  NEW_ENDPOINT_FORM,
  WEBHOOK_ENDPOINT_FORM_ID,
  WebhookEndpointForm,
  endpointFormValues,
  type WebhookEndpointFormValues,
} from "./WebhookEndpointForm";

const nonEmptyOrNull = (list: string[]) => (list.length > 0 ? list : null);

function sameList(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry === b[index]);
}

/**
 * The update record. Subscriptions the form did not change are not sent, so entries the form
 * does not offer stay on the endpoint.
 */
export function endpointChanges(
  endpoint: WebhookEndpointResponse,
  values: WebhookEndpointFormValues,
): UpdateWebhookEndpointRequestDto {
  const unchanged = sameList(values.subscriptions, endpoint.subscriptions ?? []);
  return {
    url: values.url,
    subscriptions: unchanged ? null : nonEmptyOrNull(values.subscriptions),
    signature_algorithm: values.signature_algorithm ?? null,
  };
}

function useFormDialog(failureDefault: string, consoleText: string) {
  const alert = useDialogAlert();
  const run = async (change: () => Promise<unknown>, successText: string, onDone: () => void) => {
    alert.clear();
    try {
      await change();
    } catch (failure) {
      console.error(consoleText, failure);
      alert.setError(formFailureText(failure, failureDefault));
      return;
    }
    toast.success(successText);
    onDone();
  };
  return { alert, run };
}

export function CreateWebhookEndpointDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = webhookEndpointStore.useChange<CreateWebhookEndpointRequestDto, WebhookEndpointResponse>("create");
  const { alert, run } = useFormDialog("Failed to create webhook endpoint", "Failed to create webhook endpoint:");
  const submit = (values: WebhookEndpointFormValues) =>
    run(
      () =>
        create.mutateAsync({
          url: values.url,
          subscriptions: nonEmptyOrNull(values.subscriptions),
          signature_algorithm: values.signature_algorithm ?? null,
          environment_id: null,
        }),
      "Webhook endpoint created successfully",
      onClose,
    );
  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Create New Webhook Endpoint"
      description="Create a new webhook endpoint to receive events from Keygen."
      className="sm:max-w-2xl"
      footerRule
      alert={alert}
      running={create.isPending}
      formId={WEBHOOK_ENDPOINT_FORM_ID}
      submitText="Create Webhook Endpoint"
      runningText="Creating..."
    >
      {open && <WebhookEndpointForm initialValues={NEW_ENDPOINT_FORM} onSubmit={(values) => void submit(values)} />}
    </AlertedFormDialog>
  );
}

export function EditWebhookEndpointDialog({
  open,
  onClose,
  endpoint,
}: {
  open: boolean;
  onClose: () => void;
  endpoint: WebhookEndpointResponse | undefined;
}) {
  const update = webhookEndpointStore.useChange<
    UpdateInput<UpdateWebhookEndpointRequestDto>,
    WebhookEndpointResponse
  >("update");
  const { alert, run } = useFormDialog("Failed to update webhook endpoint", "Failed to update webhook endpoint:");
  if (!endpoint) return null;
  const submit = (values: WebhookEndpointFormValues) =>
    run(
      () => update.mutateAsync([endpoint.id, endpointChanges(endpoint, values)]),
      "Webhook endpoint updated successfully",
      onClose,
    );
  return (
    <AlertedFormDialog
      open={open}
      onClose={onClose}
      title="Edit Webhook Endpoint"
      description="Update the webhook endpoint configuration."
      className="sm:max-w-2xl"
      alert={alert}
      running={update.isPending}
      formId={WEBHOOK_ENDPOINT_FORM_ID}
      submitText="Update Webhook Endpoint"
      runningText="Updating..."
    >
      {open && (
        <WebhookEndpointForm
          key={endpoint.id}
          initialValues={endpointFormValues(endpoint)}
          onSubmit={(values) => void submit(values)}
        />
      )}
    </AlertedFormDialog>
  );
}
