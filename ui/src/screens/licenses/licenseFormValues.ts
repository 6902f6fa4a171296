import { format } from "date-fns";
import { z } from "zod";
import type { CreateLicenseRequestDto, LicenseResponse, UpdateLicenseRequestDto } from "@/api/license";
import { joinCommaList, splitCommaList } from "@/components/forms/commaList";
import { blankOrJson, isBlankOrJson, jsonToText } from "@/components/forms/jsonText";
import { parseDate } from "@/lib/dates";

const positive = (message: string) => z.number().positive(message).nullable();

export const licenseFormSchema = z.object({
  name: z.string(),
  policy: z.string().min(1, "Policy is required"),
  owner: z.string(),
  /** The local date and time as the date-and-time box holds it, or empty. */
  expiry: z.string(),
  max_machines: positive("Max machines must be positive"),
  max_cores: positive("Max cores must be positive"),
  max_uses: positive("Max uses must be positive"),
  max_processes: positive("Max processes must be positive"),
  max_users: positive("Max users must be positive"),
  protected: z.boolean(),
  /** Kept as typed; split at commas on submit. */
  permissions: z.string(),
  metadata: z.string().refine(isBlankOrJson, "Must be valid JSON"),
});

export type LicenseFormValues = z.infer<typeof licenseFormSchema>;

export const LIMIT_FIELDS = ["max_machines", "max_cores", "max_uses", "max_processes", "max_users"] as const;

const LOCAL_MINUTE = "yyyy-MM-dd'T'HH:mm";

export function licenseFormValuesOf(license?: LicenseResponse): LicenseFormValues {
  const expiry = parseDate(license?.expiry);
  return {
    name: license?.name ?? "",
    policy: license?.policy ?? "",
    owner: license?.owner_id ?? "",
    expiry: expiry ? format(expiry, LOCAL_MINUTE) : "",
    max_machines: license?.max_machines || null,
    max_cores: license?.max_cores || null,
    max_uses: license?.max_uses || null,
    max_processes: license?.max_processes || null,
    max_users: license?.max_users || null,
    protected: license?.protected ?? false,
    permissions: joinCommaList(license?.permissions),
    metadata: license && license.metadata !== null && license.metadata !== undefined ? jsonToText(license.metadata) : "",
  };
}

/** The chosen local date and time as UTC ISO 8601 text with milliseconds, or null. */
function expiryInstant(localText: string): string | null {
  return localText ? new Date(localText).toISOString() : null;
}

function sharedFields(values: LicenseFormValues) {
  const permissions = splitCommaList(values.permissions);
  return {
    name: values.name || null,
    expiry: expiryInstant(values.expiry),
    max_machines: values.max_machines,
    max_cores: values.max_cores,
    max_uses: values.max_uses,
    max_processes: values.max_processes,
    max_users: values.max_users,
    suspended: null,
    permissions: permissions.length > 0 ? permissions : null,
    metadata: blankOrJson(values.metadata),
  };
}

export function licenseCreateInput(values: LicenseFormValues): CreateLicenseRequestDto {
  return {
    policy: values.policy,
    owner: values.owner || null,
    group: null,
    key: null,
    ...sharedFields(values),
    protected: values.protected ? true : null,
  };
}

export function licenseUpdateChanges(values: LicenseFormValues): UpdateLicenseRequestDto {
  return { ...sharedFields(values), protected: values.protected };
}
