import { describe, expect, it, vi } from "vitest";
import { AnalyticsError, track } from "@/lib/usage";
import { installFakeShell } from "../support/fakeShell";

describe("usage tracker", () => {
  it("sends the event with empty properties and logs it first", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const shell = installFakeShell();
    await track("License Created");
    expect(log).toHaveBeenCalledWith("Tracking event:", "License Created", undefined);
    expect(shell.log.commands).toEqual([{ command: "plugin:mixpanel|track", args: { eventName: "License Created", properties: {} } }]);
  });

  it.each([
    ["a refusal text", "Command plugin:mixpanel|track not allowed by ACL", "Command plugin:mixpanel|track not allowed by ACL", 0],
    ["a record with a code", { code: 500, details: "analytics unreachable" }, "analytics unreachable", 1],
  ])("turns %s into an analytics failure", async (_name, failure, message, errorLines) => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    window.__SHELL__ = {
      invoke: () => Promise.reject(failure),
      emit: async () => {},
      listen: async () => () => {},
      metadata: { currentWindow: { label: "main" } },
    };
    const error = await track("User Banned").catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(AnalyticsError);
    expect((error as Error).message).toBe(message);
    expect(consoleError).toHaveBeenCalledTimes(errorLines);
  });
});
