import { format, formatDistance, isValid, parseISO } from "date-fns";

// Every screen shows a day as DATE_PATTERN and a moment as DATE_TIME_PATTERN, in local time.
export const DEFAULT_DATE_PATTERN = "MMM d, yyyy";
const DATE_TIME_PATTERN = "MMM d, yyyy, h:mm a";

export function parseDate(text: string | null | undefined): Date | undefined {
  if (typeof text !== "string" || text === "") return undefined;
  try {
    const date = parseISO(text);
    return isValid(date) ? date : undefined;
  } catch {
    return undefined;
  }
}

/** Jan 5, 2026 */
export function formatDate(text: string | null | undefined, pattern = DEFAULT_DATE_PATTERN): string {
  const date = parseDate(text);
  return date ? format(date, pattern) : "Invalid date";
}

/** Jan 5, 2026, 3:04 PM */
export function formatDateTime(text: string | null | undefined): string {
  return formatDate(text, DATE_TIME_PATTERN);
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

/** How a date-and-time box writes a moment: local time to the minute. */
export const LOCAL_DATE_TIME_HINT = "YYYY-MM-DD HH:MM";
const LOCAL_DATE_TIME_PATTERN = "yyyy-MM-dd HH:mm";
const LOCAL_DATE_TIME = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{2}))?$/;

/** An instant as a date-and-time box shows it; empty for none or for text that is no date. */
export function localDateTimeText(instant: Date | string | null | undefined): string {
  const date = typeof instant === "string" || instant == null ? parseDate(instant) : instant;
  return date && isValid(date) ? format(date, LOCAL_DATE_TIME_PATTERN) : "";
}

/**
 * The local moment a date-and-time box's text names: a day and an optional time of day (midnight
 * when left out), with a blank or a "T" between. Impossible days and times give none.
 */
export function parseLocalDateTime(text: string): Date | undefined {
  const parts = LOCAL_DATE_TIME.exec(text.trim());
  if (!parts) return undefined;
  const [year, month, day, hour, minute] = parts.slice(1).map((part) => Number(part ?? 0));
  const date = new Date(year, month - 1, day, hour, minute);
  const exact =
    date.getFullYear() === year &&
    date.getMonth() === month - 1 &&
    date.getDate() === day &&
    date.getHours() === hour &&
    date.getMinutes() === minute;
  return exact ? date : undefined;
}

export function isBlankOrLocalDateTime(text: string): boolean {
  return text.trim() === "" || parseLocalDateTime(text) !== undefined;
}
