import { zodResolver } from "@hookform/resolvers/zod";
import { Controller, useForm } from "react-hook-form";
import { z } from "zod";
import type { WebhookEndpointResponse } from "./webhookEndpointApi";
import { FormChoice } from "@/components/forms/ChoiceSelect";
import { FormItem } from "@/components/forms/FormItem";
import { isAbsoluteUrl } from "@/components/forms/fieldText";
import { Checkbox } from "@/components/ui/Checkbox";
import { Input } from "@/components/ui/Input";
import { Label } from "@/components/ui/Label";
import { optionsKeeping } from "@/lib/vocabulary";
import {
  SignatureAlgorithmOptions,
  WebhookSubscriptionOptions,
  algorithmFormValue,
  algorithmLabel,
  subscriptionText,
} from "./webhookEndpointDisplay";

const endpointFormSchema = z.object({
  url: z.string().refine(isAbsoluteUrl, "Please enter a valid URL"),
  signature_algorithm: z.string().optional(),
  subscriptions: z.array(z.string()),
  environment_id: z.string().optional(),
});

export type WebhookEndpointFormValues = z.infer<typeof endpointFormSchema>;

export const WEBHOOK_ENDPOINT_FORM_ID = "webhook-endpoint-form";

export const NEW_ENDPOINT_FORM: WebhookEndpointFormValues = {
  url: "",
  signature_algorithm: "ed25519",
  subscriptions: [],
};

export function endpointFormValues(endpoint: WebhookEndpointResponse): WebhookEndpointFormValues {
  return {
    url: endpoint.url,
    signature_algorithm: algorithmFormValue(endpoint.signature_algorithm),
    subscriptions: [...(endpoint.subscriptions ?? [])],
  };
}

/** Checking appends the value; unchecking removes every entry equal to it. */
export function toggledSubscriptions(list: readonly string[], value: string, checked: boolean): string[] {
  return checked ? [...list, value] : list.filter((entry) => entry !== value);
}

export function WebhookEndpointForm({
  initialValues,
  onSubmit,
}: {
  initialValues: WebhookEndpointFormValues;
  onSubmit: (values: WebhookEndpointFormValues) => void;
}) {
  const form = useForm<WebhookEndpointFormValues>({
    resolver: zodResolver(endpointFormSchema),
    defaultValues: initialValues,
  });
  const { register, control, handleSubmit } = form;
  const errors = form.formState.errors;

  return (
    <form
      id={WEBHOOK_ENDPOINT_FORM_ID}
      className="grid gap-5"
      onSubmit={(event) => void handleSubmit(onSubmit)(event)}
      noValidate
    >
      <FormItem
        id="endpoint-url"
        label="Endpoint URL"
        description="The URL where webhook events will be sent."
        error={errors.url?.message}
      >
        <Input id="endpoint-url" placeholder="https://example.com/webhooks" {...register("url")} />
      </FormItem>
      <FormItem
        id="endpoint-algorithm"
        label="Signature Algorithm"
        description="The algorithm used to sign webhook payloads."
      >
        <FormChoice
          control={control}
          name="signature_algorithm"
          id="endpoint-algorithm"
          options={SignatureAlgorithmOptions}
          otherLabel={algorithmLabel}
          placeholder="Select algorithm"
        />
      </FormItem>
      <div className="grid gap-2">
        <Label className="text-base">Event Subscriptions</Label>
        <p className="text-xs text-muted-foreground">Select which events to subscribe to for this webhook endpoint.</p>
        <Controller
          control={control}
          name="subscriptions"
          render={({ field }) => (
            <div className="max-h-48 space-y-2 overflow-y-auto rounded-md border p-3" data-testid="subscription-list">
              {optionsKeeping(WebhookSubscriptionOptions, field.value, subscriptionText).map((option) => {
                const id = `subscription-${option.value}`;
                return (
                  <div key={option.value} className="flex items-center gap-2">
                    <Checkbox
                      id={id}
                      checked={field.value.includes(option.value)}
                      onCheckedChange={(checked) =>
                        field.onChange(toggledSubscriptions(field.value, option.value, checked === true))
                      }
                    />
                    <Label htmlFor={id} className="font-normal">
                      {option.label}
                    </Label>
                  </div>
                );
              })}
            </div>
          )}
        />
      </div>
    </form>
  );
}
