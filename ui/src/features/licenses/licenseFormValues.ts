import { z } from "zod";
import type { CreateLicenseRequestDto, LicenseResponse, UpdateLicenseRequestDto } from "./licenseApi";
import { joinCommaList, splitCommaList } from "@/components/forms/commaList";
import { blankOrJson, isBlankOrJson, jsonToText } from "@/components/forms/jsonText";
import { LOCAL_DATE_TIME_HINT, isBlankOrLocalDateTime, localDateTimeText, parseDate, parseLocalDateTime } from "@/lib/dates";

const positive = (message: string) => z.number().positive(message).nullable();

export const licenseFormSchema = z.object({
  name: z.string(),
  policy: z.string().min(1, "Policy is required"),
  owner: z.string(),
  /** The local date and time as typed in the date-and-time box, or empty. */
  expiry: z.string().refine(isBlankOrLocalDateTime, `Enter the date and time as ${LOCAL_DATE_TIME_HINT}`),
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

export function licenseFormValuesOf(license?: LicenseResponse): LicenseFormValues {
  return {
    name: license?.name ?? "",
    policy: license?.policy ?? "",
    owner: license?.owner_id ?? "",
    expiry: localDateTimeText(license?.expiry),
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

/** The typed local date and time as UTC ISO 8601 text with milliseconds, or null when blank. */
function expiryInstant(localText: string): string | null {
  return parseLocalDateTime(localText)?.toISOString() ?? null;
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
    metadata: blankOrJson(values.metadata) as CreateLicenseRequestDto["metadata"],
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

/**
 * The update record. An expiry box left as it was opened keeps the license's own instant, which
 * may carry seconds the box does not show.
 */
export function licenseUpdateChanges(values: LicenseFormValues, license: LicenseResponse): UpdateLicenseRequestDto {
  const shared = sharedFields(values);
  const untouched = license.expiry && values.expiry === localDateTimeText(license.expiry);
  return {
    ...shared,
    expiry: untouched ? (parseDate(license.expiry)?.toISOString() ?? shared.expiry) : shared.expiry,
    protected: values.protected,
  };
}
