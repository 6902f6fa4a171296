import type { UpdateInput } from "@/api/common";
import type {
  CreateWebhookEndpointRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
} from "./webhookEndpointApi";
import { RecordFormDialog, type RecordForm } from "@/components/forms/FormDialog";
import type { DialogProps, RecordDialogProps } from "@/components/shared/recordDialog";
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

const ENDPOINT_FORM: RecordForm<WebhookEndpointResponse> = {
  noun: "Webhook Endpoint",
  formId: WEBHOOK_ENDPOINT_FORM_ID,
  className: "sm:max-w-2xl",
  savedText: (_endpoint, done) => `Webhook endpoint ${done} successfully`,
  texts: {
    create: { description: "Create a new webhook endpoint to receive events from Keygen." },
    edit: { description: "Update the webhook endpoint configuration." },
  },
};

function endpointCreateInput(values: WebhookEndpointFormValues): CreateWebhookEndpointRequestDto {
  return {
    url: values.url,
    subscriptions: nonEmptyOrNull(values.subscriptions),
    signature_algorithm: values.signature_algorithm ?? null,
    environment_id: null,
  };
}

export function CreateWebhookEndpointDialog(props: DialogProps) {
  const create = webhookEndpointStore.useChange<CreateWebhookEndpointRequestDto, WebhookEndpointResponse>("create");
  return (
    <RecordFormDialog {...props} kind="create" form={ENDPOINT_FORM} change={create} input={endpointCreateInput} footerRule>
      {(submit) => <WebhookEndpointForm initialValues={NEW_ENDPOINT_FORM} onSubmit={submit} />}
    </RecordFormDialog>
  );
}

export function EditWebhookEndpointDialog({ record: endpoint, ...dialog }: RecordDialogProps<WebhookEndpointResponse>) {
  const update = webhookEndpointStore.useChange<
    UpdateInput<UpdateWebhookEndpointRequestDto>,
    WebhookEndpointResponse
  >("update");
  if (!endpoint) return null;
  return (
    <RecordFormDialog
      {...dialog}
      kind="edit"
      form={ENDPOINT_FORM}
      change={update}
      input={(values: WebhookEndpointFormValues): UpdateInput<UpdateWebhookEndpointRequestDto> => [
        endpoint.id,
        endpointChanges(endpoint, values),
      ]}
    >
      {(submit) => <WebhookEndpointForm initialValues={endpointFormValues(endpoint)} onSubmit={submit} />}
    </RecordFormDialog>
  );
}
