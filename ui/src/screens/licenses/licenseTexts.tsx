import type { LicenseResponse } from "@/api/license";
import { Badge } from "@/components/ui/Badge";
import { formatExpiry, isPastDate } from "@/lib/dates";

const KEY_SHOWN_WHOLE = 16;

/** The key as the list shows it: whole up to 16 characters, else its ends around "...". */
export function maskedKey(key: string | null | undefined): string {
  if (!key) return "Key hidden";
  if (key.length <= KEY_SHOWN_WHOLE) return key;
  return `${key.slice(0, 10)}...${key.slice(-6)}`;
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

const capitalizeWords = (text: string) => text.replace(/\b\w/g, (letter) => letter.toUpperCase());

type BadgeVariant = "default" | "secondary" | "destructive" | "outline";

function statusVariant(status: string): BadgeVariant {
  switch (status.toLowerCase()) {
    case "active":
      return "default";
    case "suspended":
      return "secondary";
    case "expired":
    case "revoked":
      return "destructive";
    default:
      return "outline";
  }
}

/** The status badge (a suspended license shows only "Suspended") and the protected badge. */
export function StatusBadges({ license, asReceived = false }: { license: LicenseResponse; asReceived?: boolean }) {
  const shown = (text: string) => capitalizeWords(asReceived ? text : text.toLowerCase());
  return (
    <div className="flex flex-wrap gap-1">
      {license.suspended === true ? (
        <Badge variant="secondary">{shown("Suspended")}</Badge>
      ) : (
        license.status && <Badge variant={statusVariant(license.status)}>{shown(license.status)}</Badge>
      )}
      {license.protected === true && (
        <Badge className="border-transparent bg-blue-100 text-blue-800">{shown("Protected")}</Badge>
      )}
    </div>
  );
}
