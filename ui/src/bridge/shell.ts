// The page reaches the host only through the global that the host's document-start script
// defines. Everything else in the interface goes through these four functions.

export type Unlisten = () => void;

export interface ShellBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Resolves with a host listener's answer to the event (its payload), or null for none. */
  emit(event: string, payload: unknown): Promise<unknown> | void;
  listen(event: string, handler: (value: unknown) => void): Promise<Unlisten>;
  metadata: { currentWindow: { label: string } };
}

declare global {
  interface Window {
    __SHELL__?: ShellBridge;
  }
}

function shell(): ShellBridge {
  const bridge = window.__SHELL__;
  if (!bridge) throw new Error("The host's page bridge is not available");
  return bridge;
}

export function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return shell().invoke(command, args);
}

/** Resolves with the host's answer to the event, null when no listener answered. */
export async function emit(event: string, payload: unknown): Promise<unknown> {
  return (await shell().emit(event, payload)) ?? null;
}

// A listener gets the payload of an event the host sent on its own. The host may hand it over as
// JSON text or wrapped in an event record ({event, payload}); both arrive here as the payload value.
export function eventPayload(value: unknown): unknown {
  if (typeof value === "string") {
    try {
      return JSON.parse(value);
    } catch {
      return value;
    }
  }
  if (value !== null && typeof value === "object" && "event" in value && "payload" in value) {
    return eventPayload((value as { payload: unknown }).payload);
  }
  return value;
}

export function listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
  return shell().listen(event, (value) => handler(eventPayload(value)));
}

export function currentWindowLabel(): string {
  return shell().metadata.currentWindow.label;
}
