import { describe, expect, it } from "vitest";
import { formatDateTime } from "@/lib/dates";
import {
  ALREADY_DELETED_TEXT,
  MAY_HAVE_CHANGED_NOTE,
  actionFailureText,
  changeFailure,
  dataFailureText,
  exceptionFailureText,
  failureDetail,
  formFailureText,
  isRecordGone,
  withLocalTimes,
} from "@/lib/failureText";

const procedureError = { code: 500, message: "Failed to suspend license: boom" };
const exception = new Error("thrown");

describe("failure texts", () => {
  it.each([
    // rule, failure, expected
    ["form", exception, "thrown"],
    ["form", procedureError, "Failed to suspend license: boom"],
    ["form", { response: { data: { message: "from response" } }, message: "outer" }, "from response"],
    ["form", { response: { data: {} }, message: "outer" }, "outer"],
    ["form", { other: 1 }, "DEFAULT"],
    ["form", "plain text", "DEFAULT"],
    ["action", exception, "thrown"],
    ["action", procedureError, "Failed to suspend license: boom"],
    ["action", { message: "", error: "from error" }, "from error"],
    ["action", { details: "from details" }, "from details"],
    ["action", { code: 7 }, 'Error: {"code":7}'],
    ["action", undefined, "DEFAULT"],
    ["exception", exception, "thrown"],
    ["exception", procedureError, "DEFAULT"],
    ["data", exception, "thrown"],
    ["data", procedureError, "DEFAULT"],
    ["data", { data: { message: "inner" } }, "inner"],
    ["data", { data: {} }, "DEFAULT"],
  ] as const)("%s rule for %j gives %s", (rule, failure, expected) => {
    const rules = { form: formFailureText, action: actionFailureText, exception: exceptionFailureText, data: dataFailureText };
    expect(rules[rule](failure, "DEFAULT")).toBe(expected);
  });
});

describe("a failure's own text, shown under a toast's title", () => {
  it.each([
    [exception, "thrown"],
    [procedureError, "Failed to suspend license: boom"],
    [{ code: 422, message: "" }, undefined],
    [{ code: 422 }, undefined],
    ["plain text", undefined],
    [null, undefined],
  ])("%j gives %j", (failure, expected) => {
    expect(failureDetail(failure)).toBe(expected);
  });
});

describe("the moment the service takes requests again, in local time", () => {
  const atZulu = "Failed to fetch licenses: Rate limit exceeded: the service allows the next request at 2026-12-17T10:01:00Z";
  const local = formatDateTime("2026-12-17T10:01:00Z");

  it.each([
    ["an instant in UTC", atZulu, `Failed to fetch licenses: Rate limit exceeded: the service allows the next request at ${local}`],
    ["an instant with an offset", "allows the next request at 2026-12-17T11:01:00+01:00", `allows the next request at ${local}`],
    ["a wait in seconds", "the service allows the next request in 9 seconds", "the service allows the next request in 9 seconds"],
    ["another date in a service's detail", "expiry 2026-12-17T10:01:00Z is in the past", "expiry 2026-12-17T10:01:00Z is in the past"],
  ])("%s", (_name, text, expected) => {
    expect(withLocalTimes(text)).toBe(expected);
  });

  it("reads the same from every rule and under a toast", () => {
    const failure = { code: 500, message: atZulu };
    const shown = withLocalTimes(atZulu);
    expect(shown).not.toContain("2026-12-17T10:01:00Z");
    for (const rule of [formFailureText, actionFailureText, dataFailureText]) {
      expect(rule(new Error(atZulu), "DEFAULT")).toBe(shown);
    }
    expect(formFailureText(failure, "DEFAULT")).toBe(shown);
    expect(actionFailureText(failure, "DEFAULT")).toBe(shown);
    expect(failureDetail(failure)).toBe(shown);
  });
});

describe("what a failed change rejects with", () => {
  const note = MAY_HAVE_CHANGED_NOTE;
  it.each([
    // name, failure, a deletion, expected
    ["a service error after the request was sent", { code: 500, message: "Failed to update license: Unexpected error: status=500" }, false,
      { code: 500, message: `Failed to update license: Unexpected error: status=500. ${note}` }],
    ["the license module's server error", { code: 400, message: "Failed to suspend license: API Error 500: Something went wrong." }, false,
      { code: 400, message: `Failed to suspend license: API Error 500: Something went wrong. ${note}` }],
    ["a lost connection", { code: 500, message: "Failed to create license: HTTP client error: timed out" }, false,
      { code: 500, message: `Failed to create license: HTTP client error: timed out. ${note}` }],
    ["a failure without a message", { code: 500 }, false, { code: 500, message: note }],
    ["a checked input", { code: 400, message: "Failed to create license: API Error VALUE_INVALID: bad" }, false,
      { code: 400, message: "Failed to create license: API Error VALUE_INVALID: bad" }],
    ["the rate limit", { code: 500, message: "Failed to delete license: Rate limit exceeded" }, true,
      { code: 500, message: "Failed to delete license: Rate limit exceeded" }],
    ["a refused token", { code: 401, message: "Failed to delete product: The account's API token was refused" }, true,
      { code: 401, message: "Failed to delete product: The account's API token was refused" }],
    ["a deletion the service answers not found", { code: 404, message: "Failed to find product: Resource not found NOT_FOUND: gone" }, true,
      { code: 404, message: ALREADY_DELETED_TEXT, recordGone: true }],
    ["a license deletion answered 404", { code: 400, message: "Failed to delete license: API Error 404: The requested license 'l1' was not found" }, true,
      { code: 404, message: ALREADY_DELETED_TEXT, recordGone: true }],
    ["an update of a record the service no longer holds", { code: 404, message: "Failed to find product: Resource not found NOT_FOUND: gone" }, false,
      { code: 404, message: "Failed to find product: Resource not found NOT_FOUND: gone" }],
  ] as const)("%s", (_name, failure, deletes, expected) => {
    expect(changeFailure(failure, deletes)).toEqual(expected);
  });

  it("keeps an exception an exception, its message with the note", () => {
    const shown = changeFailure(new Error("bridge closed"), false);
    expect(shown).toBeInstanceOf(Error);
    expect((shown as Error).message).toBe(`bridge closed. ${note}`);
    expect(isRecordGone(changeFailure({ code: 404, message: "" }, true))).toBe(true);
  });
});
