import { zodResolver } from "@hookform/resolvers/zod";
import { Controller, useForm } from "react-hook-form";
import { z } from "zod";
import type { JsonValue } from "@/api/common";
import type { LicenseResponse } from "@/features/licenses";
import type { MachineResponse } from "./machineApi";
import { FormItem } from "@/components/forms/FormItem";
import { NumberField } from "@/components/forms/NumberField";
import { FormRecordChoice } from "@/components/forms/RecordChoice";
import { blankOrJson, isBlank, isBlankOrJson, jsonToText } from "@/components/forms/jsonText";
import { Input } from "@/components/ui/Input";
import { Textarea } from "@/components/ui/Textarea";
import { shortId } from "./MachineDisplay";
import { licenseLookup } from "@/features/licenses";

/** A license by its name, else by the start of its id. */
const licenseName = (license: LicenseResponse) => license.name || `License ${shortId(license.id)}`;

const IPV4 = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

/** Blank, or four dot-separated decimal numbers from 0 to 255 (leading zeros allowed). */
export function isBlankOrIpv4(text: string): boolean {
  if (isBlank(text)) return true;
  const parts = IPV4.exec(text);
  return parts !== null && parts.slice(1).every((part) => Number(part) <= 255);
}

const descriptiveFields = {
  name: z.string(),
  platform: z.string(),
  hostname: z.string(),
  ip: z.string().refine(isBlankOrIpv4, "Must be a valid IP address"),
  cores: z
    .number()
    .nullable()
    .refine((cores) => cores === null || (Number.isInteger(cores) && cores > 0), "Cores must be a positive integer"),
  metadata: z.string().refine(isBlankOrJson, "Must be valid JSON"),
};

const editSchema = z.object({ license_id: z.string(), fingerprint: z.string(), ...descriptiveFields });
const createSchema = editSchema.extend({
  license_id: z.string().min(1, "License is required"),
  fingerprint: z.string().min(1, "Fingerprint is required"),
});

export type MachineFormValues = z.infer<typeof editSchema>;

/** What the form hands on: texts as entered, cores a number or null, metadata parsed. */
export type MachineFormResult = Omit<MachineFormValues, "metadata"> & { metadata: JsonValue };

const EMPTY_FORM: MachineFormValues = {
  license_id: "",
  fingerprint: "",
  name: "",
  platform: "",
  hostname: "",
  ip: "",
  cores: null,
  metadata: "",
};

function hasKeys(value: JsonValue | null): boolean {
  return value !== null && typeof value === "object" && Object.keys(value).length > 0;
}

export function machineFormValues(machine: MachineResponse): MachineFormValues {
  return {
    ...EMPTY_FORM,
    name: machine.name ?? "",
    platform: machine.platform ?? "",
    hostname: machine.hostname ?? "",
    ip: machine.ip ?? "",
    cores: machine.cores || null,
    metadata: hasKeys(machine.metadata) ? jsonToText(machine.metadata) : "",
  };
}

export const MACHINE_FORM_ID = "machine-form";

export function MachineForm({
  mode,
  initialValues,
  onSubmit,
}: {
  mode: "create" | "edit";
  initialValues?: MachineFormValues;
  onSubmit: (values: MachineFormResult) => void;
}) {
  const form = useForm<MachineFormValues>({
    resolver: zodResolver(mode === "create" ? createSchema : editSchema),
    defaultValues: initialValues ?? EMPTY_FORM,
  });
  const { register, control, handleSubmit } = form;
  const errors = form.formState.errors;

  const submit = handleSubmit((values) =>
    onSubmit({ ...values, cores: values.cores || null, metadata: blankOrJson(values.metadata) }),
  );

  return (
    <form id={MACHINE_FORM_ID} className="grid gap-4" onSubmit={(event) => void submit(event)} noValidate>
      {mode === "create" && (
        <>
          <FormItem id="machine-license" label="License *" error={errors.license_id?.message}>
            <FormRecordChoice
              control={control}
              name="license_id"
              id="machine-license"
              lookup={licenseLookup}
              text={licenseName}
              things="licenses"
              placeholder="Select a license"
              invalid={errors.license_id !== undefined}
            />
          </FormItem>
          <FormItem id="machine-fingerprint" label="Fingerprint *" error={errors.fingerprint?.message}>
            <Input
              id="machine-fingerprint"
              className="font-mono"
              placeholder="Enter machine fingerprint"
              {...register("fingerprint")}
            />
          </FormItem>
        </>
      )}
      <FormItem id="machine-name" label="Name">
        <Input id="machine-name" placeholder="Enter machine name (optional)" {...register("name")} />
      </FormItem>
      <FormItem id="machine-platform" label="Platform">
        <Input id="machine-platform" placeholder="Enter platform (optional)" {...register("platform")} />
      </FormItem>
      <FormItem id="machine-hostname" label="Hostname">
        <Input
          id="machine-hostname"
          className="font-mono"
          placeholder="Enter hostname (optional)"
          {...register("hostname")}
        />
      </FormItem>
      <FormItem id="machine-ip" label="IP Address" error={errors.ip?.message}>
        <Input id="machine-ip" className="font-mono" placeholder="192.168.1.100 (optional)" {...register("ip")} />
      </FormItem>
      <FormItem id="machine-cores" label="CPU Cores" error={errors.cores?.message}>
        <Controller
          control={control}
          name="cores"
          render={({ field }) => (
            <NumberField
              id="machine-cores"
              min={1}
              placeholder="Enter number of CPU cores (optional)"
              value={field.value}
              onChange={field.onChange}
            />
          )}
        />
      </FormItem>
      <FormItem id="machine-metadata" label="Metadata" error={errors.metadata?.message}>
        <Textarea
          id="machine-metadata"
          rows={4}
          className="font-mono text-xs"
          placeholder={'{"environment": "production", "department": "engineering"}'}
          {...register("metadata")}
        />
      </FormItem>
    </form>
  );
}
