// Failed resource changes go to the console and to the crash-report script that the host puts
// into every page. The interface works unchanged when that script is absent.

/** Name of the global object the host's crash-report page script leaves on the window. */
export const CRASH_REPORTER_GLOBAL = "__CRASH_REPORTER__";

interface CrashReporter {
  captureException(value: unknown): unknown;
}

function crashReporter(): CrashReporter | undefined {
  const candidate = (window as unknown as Record<string, unknown>)[CRASH_REPORTER_GLOBAL];
  if (candidate && typeof (candidate as CrashReporter).captureException === "function") {
    return candidate as CrashReporter;
  }
  return undefined;
}

export function reportChangeFailure(consoleText: string, failure: unknown): void {
  console.error(consoleText, failure);
  crashReporter()?.captureException(failure);
}
