import { invoke } from "@/bridge/shell";

export const TRACK_COMMAND = "plugin:mixpanel|track";

/** A track command the host refused or failed. */
export class AnalyticsError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "AnalyticsError";
  }
}

function hasCode(value: unknown): value is { code: unknown; message?: unknown; details?: unknown } {
  return value !== null && typeof value === "object" && "code" in value;
}

function detailOf(error: unknown): string {
  if (hasCode(error)) {
    const detail = error.details ?? error.message;
    return typeof detail === "string" ? detail : JSON.stringify(detail);
  }
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Sends one usage event; the only way the interface records what the operator did. */
export async function track(eventName: string, properties?: Record<string, unknown>): Promise<void> {
  console.log("Tracking event:", eventName, properties);
  try {
    await invoke(TRACK_COMMAND, { eventName, properties: properties ?? {} });
  } catch (error) {
    console.log(error);
    if (hasCode(error)) console.error(error);
    throw new AnalyticsError(detailOf(error));
  }
}

/** Starts a usage event without waiting for it; a failure stays unhandled on purpose. */
export function trackInBackground(eventName: string): void {
  void track(eventName);
}
