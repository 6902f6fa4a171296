import type {
  CreateWebhookEndpointRequestDto,
  UpdateWebhookEndpointRequestDto,
  WebhookEndpointResponse,
} from "./webhookEndpointApi";
import { recordFormDialogs } from "@/components/forms/FormDialog";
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

function endpointCreateInput(values: WebhookEndpointFormValues): CreateWebhookEndpointRequestDto {
  return {
    url: values.url,
    subscriptions: nonEmptyOrNull(values.subscriptions),
    signature_algorithm: values.signature_algorithm ?? null,
    environment_id: null,
  };
}

export const { Create: CreateWebhookEndpointDialog, Edit: EditWebhookEndpointDialog } = recordFormDialogs({
  form: {
    noun: "Webhook Endpoint",
    formId: WEBHOOK_ENDPOINT_FORM_ID,
    className: "sm:max-w-2xl",
    savedText: (_endpoint: WebhookEndpointResponse, done) => `Webhook endpoint ${done} successfully`,
    texts: {
      create: { description: "Create a new webhook endpoint to receive events from Keygen." },
      edit: { description: "Update the webhook endpoint configuration." },
    },
  },
  store: webhookEndpointStore,
  createInput: endpointCreateInput,
  updateChanges: endpointChanges,
  body: ({ record, submit }) => (
    <WebhookEndpointForm initialValues={record ? endpointFormValues(record) : NEW_ENDPOINT_FORM} onSubmit={submit} />
  ),
  create: { footerRule: true },
});
