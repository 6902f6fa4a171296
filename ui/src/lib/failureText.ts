// Four rules that turn a failed change into the one text a screen shows. Each call site picks
// its rule and its default text.

type Rec = Record<string, unknown>;

function isRecord(value: unknown): value is Rec {
  return value !== null && typeof value === "object";
}

function nonEmptyText(value: unknown): string | undefined {
  if (value === undefined || value === null || value === "") return undefined;
  return typeof value === "string" ? value : String(value);
}

/** Forms: an exception's message, else a record's response.data.message or message. */
export function formFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message;
  if (isRecord(failure)) {
    const response = failure.response;
    if (isRecord(response) && isRecord(response.data) && response.data.message !== undefined) {
      return String(response.data.message);
    }
    if (failure.message !== undefined) return String(failure.message);
  }
  return fallback;
}

/** Row actions: an exception's message, else a record's message, error or details. */
export function actionFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message;
  if (isRecord(failure)) {
    return (
      nonEmptyText(failure.message) ??
      nonEmptyText(failure.error) ??
      nonEmptyText(failure.details) ??
      `Error: ${JSON.stringify(failure)}`
    );
  }
  return fallback;
}

/** Confirmations: only an exception's message; anything else gives the default. */
export function exceptionFailureText(failure: unknown, fallback: string): string {
  return failure instanceof Error ? failure.message : fallback;
}

/** Account changes: an exception's message, else the message inside a data member. */
export function dataFailureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message;
  if (isRecord(failure) && isRecord(failure.data) && failure.data.message !== undefined) {
    return String(failure.data.message);
  }
  return fallback;
}

/** The failure's own text, when it carries one: the host's message (with the service's detail). */
export function failureDetail(failure: unknown): string | undefined {
  const message = failure instanceof Error || isRecord(failure) ? failure.message : undefined;
  return nonEmptyText(message);
}
