import { format, formatDistance, isValid, parseISO } from "date-fns";

export const DEFAULT_DATE_PATTERN = "MMM d, yyyy";

export function parseDate(text: string | null | undefined): Date | undefined {
  if (typeof text !== "string" || text === "") return undefined;
  try {
    const date = parseISO(text);
    return isValid(date) ? date : undefined;
  } catch {
    return undefined;
  }
}

export function formatDate(text: string | null | undefined, pattern = DEFAULT_DATE_PATTERN): string {
  const date = parseDate(text);
  return date ? format(date, pattern) : "Invalid date";
}

export function formatRelativeTime(text: string | null | undefined, now: Date = new Date()): string {
  const date = parseDate(text);
  return date ? formatDistance(date, now, { addSuffix: true }) : "Invalid date";
}

export function isPastDate(text: string | null | undefined, now: Date = new Date()): boolean {
  const date = parseDate(text);
  return date !== undefined && date.getTime() < now.getTime();
}

export function formatExpiry(text: string | null | undefined, now: Date = new Date()): string {
  if (!text) return "Never";
  if (isPastDate(text, now)) return "Expired";
  return formatDate(text);
}

/** Jan 5, 2026, 3:04 PM */
export function formatMediumDateShortTime(text: string | null | undefined): string {
  return formatDate(text, "PPp");
}

/** Jan 5, 2026, 3:04:05 PM */
export function formatMediumDateMediumTime(text: string | null | undefined): string {
  return formatDate(text, "PPpp");
}

/** The web view's own local date form. */
export function formatLocalDate(text: string | null | undefined): string {
  return parseDate(text)?.toLocaleDateString() ?? "Invalid date";
}

/** The web view's own local date-and-time form. */
export function formatLocalDateTime(text: string | null | undefined): string {
  return parseDate(text)?.toLocaleString() ?? "Invalid date";
}
