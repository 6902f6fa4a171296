import { zodResolver } from "@hookform/resolvers/zod";
import { ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { useState } from "react";
import { Controller, useForm, type Control, type FieldErrors } from "react-hook-form";
import { FormChoice } from "@/components/forms/ChoiceSelect";
import { FormItem, SwitchRow } from "@/components/forms/FormItem";
import { NumberField } from "@/components/forms/NumberField";
import { FormRecordChoice } from "@/components/forms/RecordChoice";
import { Button } from "@/components/ui/Button";
import { Input } from "@/components/ui/Input";
import { Switch } from "@/components/ui/Switch";
import { Textarea } from "@/components/ui/Textarea";
import { titleWords } from "@/lib/vocabulary";
import { CREATE_POLICY_VALUES, policyFormSchema, type PolicyFormValues } from "./policyFormValues";
import {
  AUTHENTICATION_STRATEGIES,
  CHECK_IN_INTERVALS,
  EXPIRATION_STRATEGIES,
  LEASING_STRATEGIES,
  MATCHING_STRATEGIES,
  OVERAGE_STRATEGIES,
  TRANSFER_STRATEGIES,
  UNIQUENESS_STRATEGIES,
  type StrategyOption,
} from "./policyDisplay";
import { PRODUCT_CHOICES } from "@/features/products";

export const POLICY_FORM_ID = "policy-form";

/** Labels of the fields, as the form shows them; also used to name changes not saved. */
export const POLICY_FIELD_LABELS: Record<keyof PolicyFormValues, string> = {
  name: "Policy Name",
  product_id: "Product",
  duration: "Duration (seconds)",
  max_machines: "Max Machines",
  strict: "Strict Mode",
  floating: "Floating",
  protected: "Protected",
  encrypted: "Encrypted",
  expiration_strategy: "Expiration Strategy",
  authentication_strategy: "Authentication Strategy",
  metadata: "Metadata (JSON)",
  require_heartbeat: "Require Heartbeat",
  heartbeat_duration: "Heartbeat Duration (seconds)",
  heartbeat_cull_strategy: "Heartbeat Cull Strategy",
  heartbeat_resurrection_strategy: "Heartbeat Resurrection Strategy",
  heartbeat_basis: "Heartbeat Basis",
  require_check_in: "Require Check-in",
  check_in_interval: "Check-in Interval",
  check_in_interval_count: "Interval Count",
  max_processes: "Max Processes",
  max_cores: "Max Cores",
  max_uses: "Max Uses",
  max_users: "Max Users",
  machine_uniqueness_strategy: "Machine Uniqueness",
  component_uniqueness_strategy: "Component Uniqueness",
  machine_matching_strategy: "Machine Matching",
  component_matching_strategy: "Component Matching",
  expiration_basis: "Expiration Basis",
  renewal_basis: "Renewal Basis",
  machine_leasing_strategy: "Machine Leasing",
  process_leasing_strategy: "Process Leasing",
  overage_strategy: "Overage Strategy",
  transfer_strategy: "Transfer Strategy",
  use_pool: "Use License Pool",
  max_licenses: "Max Licenses in Pool",
};

type Name = keyof PolicyFormValues;
const FIXED_HELP = "Cannot be changed after creation";

interface FieldProps {
  control: Control<PolicyFormValues>;
  errors: FieldErrors<PolicyFormValues>;
  name: Name;
  disabled?: boolean;
  help?: string;
  placeholder?: string;
  className?: string;
}

const idOf = (name: Name) => `policy-${name.replace(/_/g, "-")}`;

function NumberBox({ control, errors, name, disabled, help, placeholder, className }: FieldProps) {
  return (
    <FormItem id={idOf(name)} label={POLICY_FIELD_LABELS[name]} description={help} error={errors[name]?.message} className={className}>
      <Controller
        control={control}
        name={name}
        render={({ field }) => (
          <NumberField
            id={idOf(name)}
            value={field.value as number | null}
            onChange={field.onChange}
            placeholder={placeholder}
            disabled={disabled}
          />
        )}
      />
    </FormItem>
  );
}

function Choice({ control, name, disabled, help, placeholder, options }: FieldProps & { options: StrategyOption[] }) {
  return (
    <FormItem id={idOf(name)} label={POLICY_FIELD_LABELS[name]} description={help}>
      <FormChoice
        control={control}
        name={name}
        id={idOf(name)}
        options={options}
        otherLabel={titleWords}
        placeholder={placeholder ?? "Select strategy"}
        disabled={disabled}
      />
    </FormItem>
  );
}

function TextBox({ control, name, disabled, help, placeholder }: FieldProps) {
  return (
    <FormItem id={idOf(name)} label={POLICY_FIELD_LABELS[name]} description={help}>
      <Controller
        control={control}
        name={name}
        render={({ field }) => (
          <Input
            id={idOf(name)}
            value={(field.value as string | null) ?? ""}
            onChange={(event) => field.onChange(event.target.value)}
            placeholder={placeholder}
            disabled={disabled}
          />
        )}
      />
    </FormItem>
  );
}

function Toggle({ control, name, disabled, help }: FieldProps & { help: string }) {
  return (
    <SwitchRow id={idOf(name)} label={POLICY_FIELD_LABELS[name]} description={help}>
      <Controller
        control={control}
        name={name}
        render={({ field }) => (
          <Switch id={idOf(name)} checked={field.value as boolean} onCheckedChange={field.onChange} disabled={disabled} />
        )}
      />
    </SwitchRow>
  );
}

/**
 * The policy editor. In edit mode the settings the update cannot change are shown read-only,
 * so the form never offers a change that would not be saved.
 */
export function PolicyForm({
  mode,
  initialValues,
  onSubmit,
}: {
  mode: "create" | "edit";
  initialValues?: PolicyFormValues;
  onSubmit: (values: PolicyFormValues) => void;
}) {
  const editing = mode === "edit";
  const [advanced, setAdvanced] = useState(false);
  const form = useForm<PolicyFormValues>({
    resolver: zodResolver(policyFormSchema),
    defaultValues: initialValues ?? CREATE_POLICY_VALUES,
  });
  const { control, register, handleSubmit, watch, formState } = form;
  const errors = formState.errors;
  const field = { control, errors };
  const fixed = (help?: string) => (editing ? { disabled: true, help: FIXED_HELP } : { help });
  const [usePool, requireHeartbeat, requireCheckIn] = watch(["use_pool", "require_heartbeat", "require_check_in"]);

  return (
    <form id={POLICY_FORM_ID} className="grid gap-5" noValidate onSubmit={(event) => void handleSubmit(onSubmit)(event)}>
      <FormItem id="policy-name" label="Policy Name *" error={errors.name?.message}>
        <Input id="policy-name" placeholder="Enter policy name" {...register("name")} />
      </FormItem>

      <FormItem
        id="policy-product"
        label="Product *"
        description={editing ? "Product cannot be changed after creation" : undefined}
      >
        <FormRecordChoice
          control={control}
          name="product_id"
          id="policy-product"
          {...PRODUCT_CHOICES}
          placeholder="Select a product"
          disabled={editing}
        />
      </FormItem>

      <div className="grid grid-cols-2 gap-4">
        <NumberBox {...field} name="duration" placeholder="e.g., 86400" help="Leave empty for unlimited" />
        <NumberBox {...field} name="max_machines" placeholder="e.g., 5" help="Leave empty for unlimited" />
      </div>

      <div className="grid grid-cols-2 gap-4">
        <Choice {...field} name="expiration_strategy" options={EXPIRATION_STRATEGIES} />
        <Choice {...field} name="authentication_strategy" options={AUTHENTICATION_STRATEGIES} />
      </div>

      <div className="grid grid-cols-2 gap-4 rounded-md border p-4">
        <Toggle {...field} name="strict" help="Enforce strict validation rules" />
        <Toggle {...field} name="floating" help="Allow licenses across multiple machines" />
        <Toggle {...field} name="protected" help="Protect from certain operations" />
        <Toggle
          {...field}
          name="encrypted"
          disabled={editing}
          help={editing ? "Encryption cannot be changed after creation" : "Encrypt license files"}
        />
      </div>

      <div className="rounded-md border">
        <Button type="button" variant="ghost" className="w-full justify-between" onClick={() => setAdvanced(!advanced)}>
          Advanced Settings
          {advanced ? <ChevronUpIcon /> : <ChevronDownIcon />}
        </Button>
        {advanced && (
          <div className="grid gap-5 border-t p-4">
            <div className="grid grid-cols-2 gap-4">
              {(["max_processes", "max_cores", "max_uses", "max_users"] as const).map((name) => (
                <NumberBox key={name} {...field} name={name} placeholder="Unlimited" />
              ))}
            </div>
            <div className="grid grid-cols-2 gap-4">
              <Choice {...field} name="machine_uniqueness_strategy" options={UNIQUENESS_STRATEGIES} {...fixed()} />
              <Choice {...field} name="component_uniqueness_strategy" options={UNIQUENESS_STRATEGIES} {...fixed()} />
              <Choice {...field} name="machine_matching_strategy" options={MATCHING_STRATEGIES} {...fixed()} />
              <Choice {...field} name="component_matching_strategy" options={MATCHING_STRATEGIES} {...fixed()} />
            </div>
            <div className="grid grid-cols-2 gap-4">
              <Choice {...field} name="overage_strategy" options={OVERAGE_STRATEGIES} placeholder="Select overage handling" />
              <Choice {...field} name="transfer_strategy" options={TRANSFER_STRATEGIES} placeholder="Select transfer handling" />
            </div>
            <div className="grid grid-cols-2 gap-4">
              <Choice {...field} name="machine_leasing_strategy" options={LEASING_STRATEGIES} placeholder="Select leasing strategy" />
              <Choice {...field} name="process_leasing_strategy" options={LEASING_STRATEGIES} placeholder="Select leasing strategy" />
            </div>
            <div className="grid grid-cols-3 gap-4">
              <TextBox {...field} name="expiration_basis" placeholder="e.g., FROM_FIRST_ACTIVATION" {...fixed("When expiration timing starts")} />
              <TextBox {...field} name="renewal_basis" placeholder="e.g., FROM_EXPIRY" {...fixed("Basis for renewal timing")} />
              <TextBox {...field} name="heartbeat_basis" placeholder="e.g., FROM_FIRST_PING" {...fixed("Basis for heartbeat timing")} />
            </div>
            <div className="grid grid-cols-2 gap-4">
              <Toggle
                {...field}
                name="use_pool"
                disabled={editing}
                help={editing ? "Pool settings cannot be changed after creation" : "Enable license key pooling"}
              />
              {usePool && (
                <NumberBox
                  {...field}
                  name="max_licenses"
                  placeholder="e.g., 100"
                  disabled={editing}
                  help={editing ? "Pool settings cannot be changed after creation" : undefined}
                />
              )}
            </div>
            <div className="grid gap-4">
              <Toggle {...field} name="require_heartbeat" help="Require licenses to send heartbeat signals" />
              {requireHeartbeat && <NumberBox {...field} name="heartbeat_duration" placeholder="e.g., 300" />}
            </div>
            <div className="grid gap-4">
              <Toggle {...field} name="require_check_in" help="Require periodic license check-ins" />
              {requireCheckIn && (
                <div className="grid grid-cols-2 gap-4">
                  <Choice {...field} name="check_in_interval" options={CHECK_IN_INTERVALS} placeholder="Select interval" />
                  <NumberBox {...field} name="check_in_interval_count" placeholder="e.g., 1" />
                </div>
              )}
            </div>
          </div>
        )}
      </div>

      <FormItem id="policy-metadata" label="Metadata (JSON)" description="Optional metadata in JSON format" error={errors.metadata?.message}>
        <Textarea id="policy-metadata" rows={3} className="font-mono" placeholder='{"key": "value"}' {...register("metadata")} />
      </FormItem>
    </form>
  );
}
