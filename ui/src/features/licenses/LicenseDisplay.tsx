import type { LicenseResponse } from "./licenseApi";
import { Elided } from "@/components/shared/Isolated";
import { Badge } from "@/components/ui/Badge";
import { formatExpiry, isPastDate } from "@/lib/dates";
import { findTerm, termLabel, type Term } from "@/lib/vocabulary";

const KEY_SHOWN_WHOLE = 16;

/** The parts of a key the list shows around "...": whole up to 16 characters, else its ends. */
function keyParts(key: string): string[] {
  return key.length <= KEY_SHOWN_WHOLE ? [key] : [key.slice(0, 10), key.slice(-6)];
}

/** The key as the list shows it: whole up to 16 characters, else its ends around "...", each isolated from the dots. */
export function MaskedKey({ value }: { value: string | null | undefined }) {
  return value ? <Elided parts={keyParts(value)} /> : "Key hidden";
}

export function expiryText(expiry: string | null | undefined): string {
  return formatExpiry(expiry);
}

export function isExpired(license: LicenseResponse): boolean {
  return isPastDate(license.expiry);
}

const is = (status: string | null | undefined, word: string) => (status ?? "").toLowerCase() === word;
export const isRevoked = (license: LicenseResponse) => is(license.status, "revoked");
export const isActive = (license: LicenseResponse) => is(license.status, "active");
export const hasExpiredStatus = (license: LicenseResponse) => is(license.status, "expired");

export function usesText(uses: number | null | undefined, maxUses: number | null | undefined): string {
  if (!uses && !maxUses) return "Unlimited";
  return maxUses ? `${uses ?? 0} / ${maxUses}` : `${uses ?? 0} / Unlimited`;
}

export function limitText(value: number | null | undefined): string {
  return value ? String(value) : "Unlimited";
}


type BadgeVariant = "default" | "secondary" | "destructive" | "outline";

/** The license statuses the service gives: the filter's value (sent as it is), label and badge style. */
export const LICENSE_STATUSES: readonly (Term & { variant: BadgeVariant })[] = [
  { value: "active", label: "Active", variant: "default" },
  { value: "inactive", label: "Inactive", variant: "outline" },
  { value: "expiring", label: "Expiring", variant: "outline" },
  { value: "expired", label: "Expired", variant: "destructive" },
  { value: "suspended", label: "Suspended", variant: "secondary" },
  { value: "banned", label: "Banned", variant: "outline" },
];

// Shown like the service's own words, but no status the list can be filtered by.
const SHOWN_STATUSES = [...LICENSE_STATUSES, { value: "revoked", label: "Revoked", variant: "destructive" as const }];

/** A license status as the table, the details and the filter show it, in any spelling. */
export function licenseStatusLabel(status: string | null | undefined): string {
  return termLabel(SHOWN_STATUSES, status);
}

/** The status badge (a suspended license shows only "Suspended") and the protected badge. */
export function StatusBadges({ license }: { license: LicenseResponse }) {
  const status = license.suspended === true ? "suspended" : license.status;
  return (
    <div className="flex flex-wrap gap-1">
      {status && (
        <Badge variant={findTerm(SHOWN_STATUSES, status)?.variant ?? "outline"}>{licenseStatusLabel(status)}</Badge>
      )}
      {license.protected === true && (
        <Badge className="border-transparent bg-blue-100 text-blue-800">Protected</Badge>
      )}
    </div>
  );
}
