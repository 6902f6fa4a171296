import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openRowMenu, screenPath, useBrowser, waitForCalls, waitForLog, waitForToast, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

const REFUSED = "The account's API token was refused (TOKEN_INVALID): You must be authenticated to complete the request";
// A refusal for the rate limit fails no list: the window says so while the list waits for it,
// the moment in local time as every other moment is.
const RATE_LIMITED = "Rate limit exceeded: the service allows the next request in 2 seconds";
const RATE_LIMITED_SHOWN = /^Rate limit exceeded: the service allows the next request at [A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d{2} [AP]M$/;

// Every list screen: its list procedure, the host's context text, what the panel's title names,
// and a text of the row it shows once the list is read.
const SCREENS = [
  ["licenses", "license.list_licenses", "Failed to fetch licenses", "licenses", { id: "lic-1", name: "Seat One", status: "ACTIVE" }, "Seat One"],
  ["machines", "machine.list_machines", "Failed to fetch machines", "machines", { id: "mach-1", name: "Build Box", fingerprint: "fp-1" }, "Build Box"],
  ["policies", "policy.list_policies", "Failed to fetch policies", "policies", { id: "pol-1", name: "Annual" }, "Annual"],
  ["products", "product.list_products", "Failed to fetch products", "products", { id: "prod-1", name: "Studio" }, "Studio"],
  ["users", "user.list_users", "Failed to fetch users", "users", { id: "usr-1", email: "ann@example.com", status: "active", role: "user" }, "ann@example.com"],
  ["webhook-endpoints", "webhook_endpoint.list_webhook_endpoints", "Failed to fetch webhook endpoints", "webhook endpoints", { id: "ep-1", url: "https://hooks.example.com/in", subscriptions: ["*"], signature_algorithm: "Ed25519" }, "https://hooks.example.com/in"],
  ["webhook-events", "webhook_events.list_webhook_events", "Failed to fetch webhook events", "webhook events", { id: "evt-1", event: "license.created", status: "delivered", endpoint: "https://hooks.example.com/in" }, "License Created"],
];

const NOW = "2026-01-05T10:00:00+00:00";
const withTimes = (row) => ({ created: NOW, updated: NOW, ...row });

describe("a list that failed shows one panel on every screen", () => {
  for (const [screen, procedure, context, what, row, rowText] of SCREENS) {
    it(`on the ${screen} screen: what failed, the host's message once, and Retry`, async () => {
      const message = `${context}: ${REFUSED}`;
      const page = await harness.open(
        screenPath(screen),
        withData({ answers: { [procedure]: [{ error: { code: 500, message } }, { data: [withTimes(row)] }] } }),
      );
      const panel = page.getByRole("alert").filter({ hasText: `Failed to load ${what}` });
      await panel.getByRole("heading", { name: `Failed to load ${what}`, exact: true }).waitFor();
      assert.equal(await page.getByText(message, { exact: true }).count(), 1);
      assert.equal(await page.getByText(REFUSED, { exact: false }).count(), 1, "the reason is not repeated");
      // The page header stays over the panel, so the sidebar toggle and title stay in reach.
      assert.equal(await page.getByRole("heading", { level: 1 }).count(), 1);
      const buttons = await panel.getByRole("button").allTextContents();
      assert.deepEqual(buttons.map((text) => text.trim()), ["Retry"]);
      await panel.getByRole("button", { name: "Retry" }).click();
      await waitForCalls(page, procedure, 2);
      await page.getByText(rowText, { exact: true }).first().waitFor();
      assert.equal(await panel.count(), 0);
    });

    it(`on the ${screen} screen: a refusal for the rate limit waits for it, said in the window, and the list comes`, async () => {
      const page = await harness.open(
        screenPath(screen),
        withData({ answers: { [procedure]: [{ error: { code: 500, message: `${context}: ${RATE_LIMITED}` } }, { data: [withTimes(row)] }] } }),
      );
      const status = page.getByRole("status", { name: "Service status" });
      await status.getByText(RATE_LIMITED_SHOWN).waitFor();
      assert.equal(await page.getByRole("alert").count(), 0, "no failure is shown");
      await page.getByText(rowText, { exact: true }).first().waitFor();
      assert.equal((await status.innerText()).trim(), "");
      assert.equal((await waitForCalls(page, procedure, 2)).length, 2);
    });
  }

  it("says so when the host gave no message", async () => {
    const page = await harness.open(screenPath("users"), withData({ answers: { "user.list_users": { error: { code: 500, message: "" } } } }));
    const panel = page.getByRole("alert").filter({ hasText: "Failed to load users" });
    await panel.getByText("No reason was given.", { exact: true }).waitFor();
  });
});

describe("a refresh that fails after a change", () => {
  it("keeps the rows and the card shown, with the failure and a Retry above them", async () => {
    const failed = withTimes({ id: "evt-1", event: "license.created", status: "failed", endpoint: "https://hooks.example.com/in", last_response_code: 500 });
    const queued = { ...failed, id: "evt-2", status: "queued", last_response_code: null };
    const list = "webhook_events.list_webhook_events";
    const page = await harness.open(
      screenPath("webhook-events"),
      withData({
        answers: {
          [list]: [{ data: [failed] }, { error: { code: 500, message: "Failed to fetch webhook events: down" } }, { data: [queued, failed] }],
          "webhook_events.retry_webhook_event": { data: queued },
        },
      }),
    );
    await (await openRowMenu(page, "evt-1")).getByRole("menuitem", { name: "Retry", exact: true }).click();
    await waitForToast(page, "Webhook event retry initiated successfully");
    const panel = page.getByRole("alert").filter({ hasText: "Failed to refresh webhook events" });
    await panel.getByText("Failed to fetch webhook events: down", { exact: true }).waitFor();
    await page.getByText("All Webhook Events", { exact: true }).waitFor();
    assert.equal(await page.getByRole("row").filter({ hasText: "evt-1" }).count(), 1, "the row read before stays");
    await panel.getByRole("button", { name: "Retry" }).click();
    await page.getByRole("row").filter({ hasText: "evt-2" }).waitFor();
    assert.equal(await panel.count(), 0);
  });
});

describe("a screen that fails to draw", () => {
  it("shows what failed in its place, reports it, and Retry brings the screen back", async () => {
    // The host never sends a subscription that is not a text: it stands for any drawing fault,
    // here one of the details dialog alone.
    const odd = withTimes({ id: "ep-1", url: "https://hooks.example.com/in", subscriptions: ["*", "user.created", {}], signature_algorithm: "Ed25519" });
    const page = await harness.open(
      screenPath("webhook-endpoints"),
      withData({ answers: { "webhook_endpoint.list_webhook_endpoints": { data: [odd] } }, crashReporter: true }),
    );
    await (await openRowMenu(page, "ep-1")).getByRole("menuitem", { name: "View Details", exact: true }).click();
    const panel = page.getByRole("alert").filter({ hasText: "The Webhook Endpoints screen failed to draw" });
    await panel.waitFor();
    await page.getByRole("heading", { level: 1, name: "Webhook Endpoints" }).waitFor();
    await waitForLog(page, (log) => log.captured.length === 1, "one crash report");
    // The sidebar stays: the other screens are still in reach.
    await page.locator("[data-slot=sidebar] a", { hasText: "Events" }).waitFor();
    await panel.getByRole("button", { name: "Retry" }).click();
    await page.getByText("All Webhook Endpoints", { exact: true }).waitFor();
    assert.equal(await panel.count(), 0);
    assert.equal(await page.locator("#root").evaluate((root) => root.childElementCount > 0), true);
  });
});
