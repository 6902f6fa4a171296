// Four rules that turn a failed change into the one text a screen shows. Each call site picks
// its rule and its default text.

import { formatDateTime } from "./dates";

type Rec = Record<string, unknown>;

function isRecord(value: unknown): value is Rec {
  return value !== null && typeof value === "object";
}

function nonEmptyText(value: unknown): string | undefined {
  if (value === undefined || value === null || value === "") return undefined;
  return typeof value === "string" ? value : String(value);
}

function shown(value: unknown): string {
  return withLocalTimes(String(value));
}

/** Forms: an exception's message, else a record's response.data.message or message. */
export function formFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return shown(failure.message);
  if (isRecord(failure)) {
    const response = failure.response;
    if (isRecord(response) && isRecord(response.data) && response.data.message !== undefined) {
      return shown(response.data.message);
    }
    if (failure.message !== undefined) return shown(failure.message);
  }
  return fallback;
}

/** Row actions: an exception's message, else a record's message, error or details. */
export function actionFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return shown(failure.message);
  if (isRecord(failure)) {
    return shown(
      nonEmptyText(failure.message) ??
        nonEmptyText(failure.error) ??
        nonEmptyText(failure.details) ??
        `Error: ${JSON.stringify(failure)}`,
    );
  }
  return fallback;
}

/** Confirmations: only an exception's message; anything else gives the default. */
export function exceptionFailureText(failure: unknown, fallback: string): string {
  return failure instanceof Error ? shown(failure.message) : fallback;
}

/** Account changes: an exception's message, else the message inside a data member. */
export function dataFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return shown(failure.message);
  if (isRecord(failure) && isRecord(failure.data) && failure.data.message !== undefined) {
    return shown(failure.data.message);
  }
  return fallback;
}

/** The failure's own text, when it carries one: the host's message (with the service's detail). */
export function failureDetail(failure: unknown): string | undefined {
  const message = nonEmptyText(failure instanceof Error || isRecord(failure) ? failure.message : undefined);
  return message === undefined ? undefined : withLocalTimes(message);
}

// The host writes the moment the service takes requests again as an RFC 3339 instant, or, when
// the service named none, the wait it asked for.
const NEXT_REQUEST_AT = /(allows the next request at )(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+-]\d{2}:\d{2}))/g;
const NEXT_REQUEST_IN = /allows the next request in (\d+) seconds?/;

/** A host's text with the instants it names shown as every other moment is: local time. */
export function withLocalTimes(text: string): string {
  return text.replace(NEXT_REQUEST_AT, (_all, lead: string, instant: string) => lead + formatDateTime(instant));
}

/** What the host's text of a refusal for the service's rate limit says. */
export const RATE_LIMIT_TEXT = "Rate limit exceeded";

/** The rate-limit text naming the moment the next request may go, as the host writes it (whole seconds, UTC). */
export function rateLimitText(nextRequestAt: number): string {
  const instant = new Date(Math.ceil(nextRequestAt / 1000) * 1000).toISOString().replace(".000Z", "Z");
  return `${RATE_LIMIT_TEXT}: the service allows the next request at ${instant}`;
}

/**
 * A refusal for the service's rate limit, with when the service takes requests again (ms since
 * the epoch) where it said; undefined for any other failure.
 */
export function rateLimitRefusal(failure: unknown, now = Date.now()): { nextRequestAt?: number } | undefined {
  const message = failure instanceof Error || isRecord(failure) ? failure.message : undefined;
  if (typeof message !== "string" || !message.includes(RATE_LIMIT_TEXT)) return undefined;
  const instant = new RegExp(NEXT_REQUEST_AT.source).exec(message)?.[2];
  const at = instant === undefined ? Number.NaN : Date.parse(instant);
  if (Number.isFinite(at)) return { nextRequestAt: at };
  const seconds = NEXT_REQUEST_IN.exec(message)?.[1];
  return seconds === undefined ? {} : { nextRequestAt: now + Number(seconds) * 1000 };
}

/** The note of a change whose outcome is unknown. */
export const MAY_HAVE_CHANGED_NOTE = "The service may have made the change: what is shown was read from it again.";
/** What a deletion of a record the service no longer holds says. */
export const ALREADY_DELETED_TEXT = "Already deleted: the service no longer holds this record.";

/** A deletion answered "not found": the record is gone, which is what the operator asked for. */
export interface RecordGone {
  code: 404;
  message: string;
  recordGone: true;
}

export function isRecordGone(failure: unknown): failure is RecordGone {
  return isRecord(failure) && failure.recordGone === true;
}

function codeOf(failure: unknown): number | undefined {
  return isRecord(failure) && typeof failure.code === "number" ? failure.code : undefined;
}

/** The service answered that it holds no such record (the license module names the status). */
export function isNotFound(failure: unknown): boolean {
  return codeOf(failure) === 404 || /\bAPI Error 404\b/.test(failureDetail(failure) ?? "");
}

/**
 * Whether the service may have made a change that failed: its answer was a server error or never
 * came. A refusal (a checked input, a missing record, the token, the rate limit) changed nothing.
 */
export function mayHaveChanged(failure: unknown): boolean {
  const text = failureDetail(failure) ?? "";
  if (text.includes(RATE_LIMIT_TEXT)) return false;
  if (/\bAPI Error 5\d\d\b/.test(text)) return true;
  const code = codeOf(failure);
  return code === undefined || code >= 500;
}

function withNote(text: string): string {
  const sentence = text === "" || /[.!?]$/.test(text) ? text : `${text}.`;
  return sentence === "" ? MAY_HAVE_CHANGED_NOTE : `${sentence} ${MAY_HAVE_CHANGED_NOTE}`;
}

/**
 * What a failed change rejects with: a deletion of a record the service no longer holds is a
 * RecordGone; a change the service may have made says so; a refusal stays as it came.
 */
export function changeFailure(failure: unknown, deletes: boolean): unknown {
  if (deletes && isNotFound(failure)) return { code: 404, message: ALREADY_DELETED_TEXT, recordGone: true } satisfies RecordGone;
  if (!mayHaveChanged(failure)) return failure;
  if (failure instanceof Error) return new Error(withNote(failure.message), { cause: failure });
  if (isRecord(failure)) return { ...failure, message: withNote(nonEmptyText(failure.message) ?? "") };
  return { code: 500, message: withNote(nonEmptyText(failure) ?? "") };
}
