import { zodResolver } from "@hookform/resolvers/zod";
import { Controller, useForm } from "react-hook-form";
import { FormRecordChoice } from "@/components/forms/RecordChoice";
import { DateTimeField } from "@/components/forms/DateTimeField";
import { FormItem, SwitchRow } from "@/components/forms/FormItem";
import { NumberField } from "@/components/forms/NumberField";
import { Input } from "@/components/ui/Input";
import { Switch } from "@/components/ui/Switch";
import { Textarea } from "@/components/ui/Textarea";
import { LIMIT_FIELDS, licenseFormSchema, type LicenseFormValues } from "./licenseFormValues";
import { POLICY_CHOICES } from "@/features/policies";
import { USER_CHOICES } from "@/features/users";

export const LICENSE_FORM_ID = "license-form";

const LIMIT_LABELS: Record<(typeof LIMIT_FIELDS)[number], string> = {
  max_machines: "Max Machines",
  max_cores: "Max Cores",
  max_uses: "Max Uses",
  max_processes: "Max Processes",
  max_users: "Max Users",
};

export function LicenseForm({
  mode,
  initialValues,
  onSubmit,
}: {
  mode: "create" | "edit";
  initialValues: LicenseFormValues;
  onSubmit: (values: LicenseFormValues) => void;
}) {
  const editing = mode === "edit";
  const { register, control, handleSubmit, formState } = useForm<LicenseFormValues>({
    resolver: zodResolver(licenseFormSchema),
    defaultValues: initialValues,
  });
  const errors = formState.errors;
  // The policy and the owner are chosen at creation only: shown greyed and fixed when editing.
  const fixedOnEdit = { className: editing ? "bg-muted" : undefined, disabled: editing };

  return (
    <form id={LICENSE_FORM_ID} className="grid gap-5" noValidate onSubmit={(event) => void handleSubmit(onSubmit)(event)}>
      <FormItem id="license-name" label="License Name" description="Optional display name for the license">
        <Input id="license-name" placeholder="Enter license name (optional)" {...register("name")} />
      </FormItem>

      <FormItem
        id="license-policy"
        label="Policy *"
        description={editing ? "Policy cannot be changed after license creation" : "The policy that governs this license"}
        error={errors.policy?.message}
      >
        <FormRecordChoice
          control={control}
          name="policy"
          id="license-policy"
          {...POLICY_CHOICES}
          placeholder="Select a policy"
          {...fixedOnEdit}
        />
      </FormItem>

      <FormItem
        id="license-owner"
        label="Owner"
        description={editing ? "Owner cannot be changed after license creation" : "The user who owns this license"}
      >
        <FormRecordChoice
          control={control}
          name="owner"
          id="license-owner"
          {...USER_CHOICES}
          placeholder="Select an owner (optional)"
          {...fixedOnEdit}
        />
      </FormItem>

      <FormItem
        id="license-expiry"
        label="Expiry Date"
        description="When the license expires. Leave empty for no expiry."
        error={errors.expiry?.message}
      >
        <Controller
          control={control}
          name="expiry"
          render={({ field }) => (
            <DateTimeField
              id="license-expiry"
              value={field.value}
              onChange={field.onChange}
              onBlur={field.onBlur}
              invalid={errors.expiry !== undefined}
            />
          )}
        />
      </FormItem>

      <div className="grid grid-cols-2 gap-4">
        {LIMIT_FIELDS.map((name) => (
          <FormItem
            key={name}
            id={`license-${name}`}
            label={LIMIT_LABELS[name]}
            description="Leave empty for unlimited"
            error={errors[name]?.message}
          >
            <Controller
              control={control}
              name={name}
              render={({ field }) => (
                <NumberField id={`license-${name}`} placeholder="Unlimited" value={field.value} onChange={field.onChange} />
              )}
            />
          </FormItem>
        ))}
      </div>

      <SwitchRow id="license-protected" label="Protected" description="Protect this license from deletion and modification">
        <Controller
          control={control}
          name="protected"
          render={({ field }) => <Switch id="license-protected" checked={field.value} onCheckedChange={field.onChange} />}
        />
      </SwitchRow>

      <FormItem
        id="license-permissions"
        label="Permissions"
        description="Comma-separated list of permissions (e.g., activate, deactivate, read)"
      >
        <Textarea
          id="license-permissions"
          rows={2}
          placeholder='Enter permissions separated by commas (e.g., "activate,deactivate,read")'
          {...register("permissions")}
        />
      </FormItem>

      <FormItem id="license-metadata" label="Metadata (JSON)" description="Optional metadata in JSON format" error={errors.metadata?.message}>
        <Textarea id="license-metadata" rows={4} className="font-mono" placeholder='{"key": "value"}' {...register("metadata")} />
      </FormItem>
    </form>
  );
}
