import fakeShellSource from "../../browser/support/fakeShell.js?raw";

/** Installs the browser tests' fake page bridge into jsdom, configured as in fakeShell.js. */
export function installFakeShell(config: Record<string, unknown> = {}) {
  (window as any).__FAKE_SHELL_CONFIG__ = config;
  new Function(fakeShellSource)();
  const fake = (window as any).__FAKE_SHELL__;
  return {
    log: fake.log as {
      commands: { command: string; args: any }[];
      requests: { method: string; params: { path: string; input?: unknown } }[];
      captured: unknown[];
    },
    setAnswer: fake.setAnswer as (path: string, answer: unknown) => void,
    setTable: fake.setTable as (path: string, rows: unknown[]) => void,
    calls(path: string) {
      return fake.log.requests
        .filter((request: any) => request.params.path === path)
        .map((request: any) => ("input" in request.params ? request.params.input : "-"));
    },
    /** Answers every request to `path` still unanswered ({silent: true}) with `data`. */
    answerHeld(path: string, data: unknown) {
      for (const request of fake.log.requests as { id: string; params: { path: string } }[]) {
        if (request.params.path === path) fake.reply(request.id, { type: "response", data });
      }
    },
    tracked(): string[] {
      return fake.log.commands
        .filter((entry: any) => entry.command === "plugin:mixpanel|track")
        .map((entry: any) => entry.args.eventName);
    },
  };
}
