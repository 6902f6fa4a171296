import { describe, expect, it } from "vitest";
import { isBlockedShortcut } from "@/app/pageGuards";
import { eventPayload } from "@/bridge/shell";
import { pathAfterSwitch } from "@/features/dashboard/navigation";
import { isToggleShortcut, sidebarVisualState } from "@/components/sidebar/sidebarState";
import { confirmationMatches } from "@/components/shared/TypeToConfirmDialog";
import { externalHttpUrl } from "@/lib/externalLink";
import { accountFormSchema, INITIAL_ACCOUNT_FORM } from "@/features/accounts/accountForm";
import { permissionView } from "@/features/settings/permissionList";

describe("page shortcuts", () => {
  it.each([
    [{ key: "F12", ctrlKey: false, shiftKey: false }, true],
    [{ key: "I", ctrlKey: true, shiftKey: true }, true],
    [{ key: "J", ctrlKey: true, shiftKey: true }, true],
    [{ key: "u", ctrlKey: true, shiftKey: false }, true],
    [{ key: "U", ctrlKey: true, shiftKey: true }, true],
    [{ key: "i", ctrlKey: true, shiftKey: false }, false],
    [{ key: "I", ctrlKey: false, shiftKey: true }, false],
    [{ key: "c", ctrlKey: true, shiftKey: false }, false],
  ])("%j blocked: %s", (press, blocked) => {
    expect(isBlockedShortcut(press)).toBe(blocked);
  });

  it.each([
    [{ key: "b", ctrlKey: true, metaKey: false }, true],
    [{ key: "b", ctrlKey: false, metaKey: true }, true],
    [{ key: "B", ctrlKey: true, metaKey: false }, false],
    [{ key: "b", ctrlKey: false, metaKey: false }, false],
  ])("sidebar toggle %j: %s", (press, toggles) => {
    expect(isToggleShortcut(press)).toBe(toggles);
  });

  it("shows the sidebar expanded only when open and the window is wide", () => {
    expect([sidebarVisualState(true, false), sidebarVisualState(true, true), sidebarVisualState(false, false)]).toEqual([
      "expanded",
      "collapsed",
      "collapsed",
    ]);
  });
});

describe("path after an account switch", () => {
  it.each([
    ["/dashboard/old-id/licenses", "/dashboard/new-id/licenses"],
    ["/dashboard/old-id", "/dashboard/new-id"],
    ["/dashboard/old-id/", "/dashboard/new-id/"],
    ["/", "/dashboard/new-id"],
    ["/dashboard", "/dashboard/new-id"],
    ["/dashboard/x/dashboard/x/users", "/dashboard/new-id/dashboard/x/users"],
  ])("%s leads to %s", (from, to) => {
    expect(pathAfterSwitch(from, "new-id")).toBe(to);
  });
});

describe("confirmation target", () => {
  it.each([
    ["Pro Plan", "Pro Plan", true],
    ["  Pro Plan ", "Pro Plan", true],
    ["pro plan", "Pro Plan", false],
    ["Pro", "Pro Plan", false],
    ["", "", false],
    ["   ", "  ", false],
  ])("typed %j against %j: %s", (typed, target, matches) => {
    expect(confirmationMatches(typed, target)).toBe(matches);
  });
});

describe("external links", () => {
  it.each([
    ["https://example.com/a?b", "https://example.com/a?b"],
    ["http://example.com", "http://example.com/"],
    ["javascript:alert(1)", undefined],
    ["file:///etc/passwd", undefined],
    ["mailto:a@example.com", undefined],
    ["example.com", undefined],
    ["", undefined],
    [null, undefined],
  ])("%j opens as %j", (text, url) => {
    expect(externalHttpUrl(text)).toBe(url);
  });
});

describe("account form", () => {
  const messages = (values: object) => {
    const result = accountFormSchema.safeParse({ ...INITIAL_ACCOUNT_FORM, ...values });
    return result.success ? [] : result.error.issues.map((issue) => issue.message);
  };

  const valid = { name: "A", account_id: "b", token: "t" };
  const notAnAddress = "Must be an http:// or https:// address with a host";

  it.each<[object, string[]]>([
    [valid, []],
    [{ ...valid, domain: "http://[::1]:8787/v1" }, []],
    [{}, ["Name is required", "Account ID is required", "Token is required"]],
    [{ name: " ", account_id: "\t", token: "\u00a0\n" }, ["Name is required", "Account ID is required", "Token is required"]],
    [{ ...valid, name: "A\u0000B" }, ["Name must not contain control characters"]],
    [{ ...valid, account_id: "de\nmo" }, ["Account ID must not contain control characters"]],
    [{ ...valid, token: "tok\nen" }, ["Token must not contain control characters"]],
    [{ ...valid, token: "tok\u007f" }, ["Token must not contain control characters"]],
    [{ ...valid, domain: "https://keys\u0000.example" }, ["Domain must not contain control characters", notAnAddress]],
    ...["api.example.com", "ftp://host", "HTTPS://host", "https://", "https://host:99999", "https://a b", " ", ""].map(
      (domain): [object, string[]] => [{ ...valid, domain }, [notAnAddress]],
    ),
  ])("%j gives %j", (values, expected) => {
    expect(messages(values)).toEqual(expected);
  });

  it("sends every field without surrounding white space", () => {
    const typed = { name: "  Main\t", account_id: "\u00a0demo \n", token: "\ttok\r\n", domain: "http://127.0.0.1:8787  \u3000" };
    expect(accountFormSchema.parse(typed)).toEqual({
      name: "Main",
      account_id: "demo",
      token: "tok",
      domain: "http://127.0.0.1:8787",
    });
  });
});

describe("permission list", () => {
  const entries = (count: number) => Array.from({ length: count }, (_, index) => `p${index}`);
  it.each([
    [4, false, 4, undefined, undefined],
    [5, false, 4, "+1 more", "Show all (5)"],
    [7, false, 4, "+3 more", "Show all (7)"],
    [7, true, 7, undefined, "Show less"],
  ])("%i entries, expanded %s: %i shown, badge %s, toggle %s", (count, expanded, shown, badge, toggle) => {
    const view = permissionView(entries(count), expanded);
    expect([view.shown.length, view.moreBadge, view.toggleText]).toEqual([shown, badge, toggle]);
  });
});

describe("event payloads from the page bridge", () => {
  const record = { message: "[webview][INFO] ready", level: 3 };
  it.each([
    ["the bare payload", record],
    ["an event record", { event: "log://log", id: 7, payload: record }],
    ["JSON text", JSON.stringify(record)],
    ["an event record carrying JSON text", { event: "log://log", id: 7, payload: JSON.stringify(record) }],
  ])("unwraps %s", (_name, value) => {
    expect(eventPayload(value)).toEqual(record);
  });
});
