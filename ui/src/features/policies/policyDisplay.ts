// The policy strategy choices: the value the form holds and sends, the label it shows, and the
// name the host writes in its records for that value. The service's own words for the bases and
// the heartbeat strategies, which the host passes on unchanged, have labels here too.
import { findTerm, type Term } from "@/lib/vocabulary";

export type StrategyOption = Term;

function options(entries: [value: string, label: string, hostName?: string][]): StrategyOption[] {
  return entries.map(([value, label, hostName]) => ({ value, label, hostName }));
}

export const EXPIRATION_STRATEGIES = options([
  ["RESTRICT_ACCESS", "Restrict Access", "RestrictAccess"],
  ["REVOKE_ACCESS", "Revoke Access", "RevokeAccess"],
  ["MAINTAIN_ACCESS", "Maintain Access", "MaintainAccess"],
  ["ALLOW_ACCESS", "Allow Access", "AllowAccess"],
]);

export const AUTHENTICATION_STRATEGIES = options([
  ["TOKEN", "Token", "Token"],
  ["LICENSE", "License", "License"],
  ["MIXED", "Mixed", "Mixed"],
  ["NONE", "None", "None"],
]);

export const UNIQUENESS_STRATEGIES = options([
  ["UNIQUE_PER_ACCOUNT", "Per Account", "UniquePerAccount"],
  ["UNIQUE_PER_PRODUCT", "Per Product", "UniquePerProduct"],
  ["UNIQUE_PER_POLICY", "Per Policy", "UniquePerPolicy"],
  ["UNIQUE_PER_LICENSE", "Per License", "UniquePerLicense"],
  ["UNIQUE_PER_MACHINE", "Per Machine", "UniquePerMachine"],
]);

export const MATCHING_STRATEGIES = options([
  ["MATCH_ANY", "Match Any", "MatchAny"],
  ["MATCH_TWO", "Match Two", "MatchTwo"],
  ["MATCH_MOST", "Match Most", "MatchMost"],
  ["MATCH_ALL", "Match All", "MatchAll"],
]);

export const OVERAGE_STRATEGIES = options([
  ["NO_OVERAGE", "No Overage", "NoOverage"],
  ["ALWAYS_ALLOW_OVERAGE", "Always Allow", "AlwaysAllowOverage"],
  ["ALLOW_1_25_X_OVERAGE", "Allow 1.25x", "Allow125xOverage"],
  ["ALLOW_1_5_X_OVERAGE", "Allow 1.5x", "Allow15xOverage"],
  ["ALLOW_2_X_OVERAGE", "Allow 2x", "Allow2xOverage"],
]);

export const TRANSFER_STRATEGIES = options([
  ["KEEP_POLICY", "Keep Policy", "KeepPolicy"],
  ["RESET_POLICY", "Reset Policy", "ResetPolicy"],
  ["KEEP_EXPIRY", "Keep Expiry", "KeepExpiry"],
]);

export const LEASING_STRATEGIES = options([
  ["PER_MACHINE", "Per Machine", "PerMachine"],
  ["PER_LICENSE", "Per License", "PerLicense"],
  ["PER_USER", "Per User", "PerUser"],
]);

export const CHECK_IN_INTERVALS = options([
  ["day", "Daily"],
  ["week", "Weekly"],
  ["month", "Monthly"],
]);


export const EXPIRATION_BASES = options([
  ["FROM_CREATION", "From Creation"],
  ["FROM_FIRST_VALIDATION", "From First Validation"],
  ["FROM_FIRST_ACTIVATION", "From First Activation"],
  ["FROM_FIRST_DOWNLOAD", "From First Download"],
  ["FROM_FIRST_USE", "From First Use"],
]);

export const RENEWAL_BASES = options([
  ["FROM_EXPIRY", "From Expiry"],
  ["FROM_NOW", "From Now"],
  ["FROM_NOW_IF_EXPIRED", "From Now If Expired"],
]);

export const HEARTBEAT_BASES = options([
  ["FROM_CREATION", "From Creation"],
  ["FROM_FIRST_PING", "From First Ping"],
]);

export const HEARTBEAT_CULL_STRATEGIES = options([
  ["DEACTIVATE_DEAD", "Deactivate Dead"],
  ["KEEP_DEAD", "Keep Dead"],
]);

export const HEARTBEAT_RESURRECTION_STRATEGIES = options([
  ["NO_REVIVE", "No Revive"],
  ["ALWAYS_REVIVE", "Always Revive"],
  ["1_MINUTE_REVIVE", "Revive Within 1 Minute"],
  ["2_MINUTE_REVIVE", "Revive Within 2 Minutes"],
  ["5_MINUTE_REVIVE", "Revive Within 5 Minutes"],
  ["10_MINUTE_REVIVE", "Revive Within 10 Minutes"],
  ["15_MINUTE_REVIVE", "Revive Within 15 Minutes"],
]);

/**
 * The form value for a record's strategy text: the option the host's name (or the value
 * itself, in any spelling) stands for; a text no option stands for is kept as it is.
 */
export function strategyValueOf(vocabulary: StrategyOption[], text: string | null | undefined): string | null {
  if (!text) return null;
  return findTerm(vocabulary, text)?.value ?? text;
}

const MINUTE = 60;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const MONTH = 30 * DAY;
const YEAR = 365 * DAY;

function counted(count: number, unit: string): string {
  return `${count} ${unit}${count === 1 ? "" : "s"}`;
}

/** A number of seconds as the two largest units that matter, or "Unlimited". */
export function formatPolicyDuration(seconds: number | null | undefined): string {
  if (!seconds) return "Unlimited";
  const years = Math.floor(seconds / YEAR);
  const months = Math.floor((seconds % YEAR) / MONTH);
  const days = Math.floor((seconds % MONTH) / DAY);
  const hours = Math.floor((seconds % DAY) / HOUR);
  const minutes = Math.floor((seconds % HOUR) / MINUTE);
  const rest = seconds % MINUTE;
  const pair: [number, string][] =
    years > 0
      ? [[years, "year"], [months, "month"]]
      : months > 0
        ? [[months, "month"], [days, "day"]]
        : days > 0
          ? [[days, "day"], [hours, "hour"]]
          : hours > 0
            ? [[hours, "hour"], [minutes, "minute"]]
            : [[minutes, "minute"], [rest, "second"]];
  return pair
    .filter(([count]) => count !== 0)
    .map(([count, unit]) => counted(count, unit))
    .join(" ");
}

export function machineLimitText(limit: number | null | undefined): string {
  return limit ? String(limit) : "Unlimited";
}

export type BadgeStyle = "default" | "secondary" | "destructive";

export function policyAttributeBadges(policy: {
  strict: boolean;
  protected: boolean;
  floating: boolean;
  encrypted: boolean;
}): { text: string; style: BadgeStyle }[] {
  const badges: { text: string; style: BadgeStyle }[] = [];
  if (policy.strict) badges.push({ text: "Strict", style: "destructive" });
  if (policy.protected) badges.push({ text: "Protected", style: "default" });
  if (policy.floating) badges.push({ text: "Floating", style: "secondary" });
  if (policy.encrypted) badges.push({ text: "Encrypted", style: "default" });
  return badges.length > 0 ? badges : [{ text: "Standard", style: "secondary" }];
}
