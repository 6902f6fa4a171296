import { describe, expect, it } from "vitest";
import { actionFailureText, dataFailureText, exceptionFailureText, failureDetail, formFailureText } from "@/lib/failureText";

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
