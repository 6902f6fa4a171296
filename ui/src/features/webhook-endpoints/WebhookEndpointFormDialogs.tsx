import type { UpdateInput } from "@/api/common";
import type {
  CreateWebhookEndpointRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
} from "./webhookEndpointApi";
import { SavingFormDialog } from "@/components/forms/FormDialog";
import {
  NEW_ENDPOINT_FORM,
  WEBHOOK_ENDPOINT_FORM_ID,
  WebhookEndpointForm,
  endpointFormValues,
  type WebhookEndpointFormValues,
} from "./WebhookEndpointForm";
import { webhookEndpointStore } from "./webhookEndpointStore";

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

const WIDTH = "sm:max-w-2xl";

export function CreateWebhookEndpointDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const create = webhookEndpointStore.useChange<CreateWebhookEndpointRequestDto, WebhookEndpointResponse>("create");
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Create New Webhook Endpoint",
        description: "Create a new webhook endpoint to receive events from Keygen.",
        submitText: "Create Webhook Endpoint",
        busyText: "Creating...",
      }}
      failureText="Failed to create webhook endpoint"
      successText={() => "Webhook endpoint created successfully"}
      save={(values: WebhookEndpointFormValues) =>
        create.mutateAsync({
          url: values.url,
          subscriptions: nonEmptyOrNull(values.subscriptions),
          signature_algorithm: values.signature_algorithm ?? null,
          environment_id: null,
        })
      }
      busy={create.isPending}
      formId={WEBHOOK_ENDPOINT_FORM_ID}
      className={WIDTH}
      footerRule
    >
      {(submit) => <WebhookEndpointForm initialValues={NEW_ENDPOINT_FORM} onSubmit={submit} />}
    </SavingFormDialog>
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
  if (!endpoint) return null;
  return (
    <SavingFormDialog
      open={open}
      onClose={onClose}
      texts={{
        title: "Edit Webhook Endpoint",
        description: "Update the webhook endpoint configuration.",
        submitText: "Update Webhook Endpoint",
        busyText: "Updating...",
      }}
      failureText="Failed to update webhook endpoint"
      successText={() => "Webhook endpoint updated successfully"}
      save={(values: WebhookEndpointFormValues) => update.mutateAsync([endpoint.id, endpointChanges(endpoint, values)])}
      busy={update.isPending}
      formId={WEBHOOK_ENDPOINT_FORM_ID}
      className={WIDTH}
    >
      {(submit) => <WebhookEndpointForm initialValues={endpointFormValues(endpoint)} onSubmit={submit} />}
    </SavingFormDialog>
  );
}
