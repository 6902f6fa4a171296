import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerPending, bodyCells, consoleTexts, failPending, headerTexts, inputsOf, loadedRows, menuEntries, openRowMenu,
  screenPath, scrollUntilRows, settle, toastDescription, trackedEvents, useBrowser, waitForCalls, waitForToast, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "webhook_events.list_webhook_events";
const RETRY = "webhook_events.retry_webhook_event";
const DELETE = "webhook_events.delete_webhook_event";

function event(n, extra = {}) {
  return {
    id: `evt-${n}`,
    endpoint: "https://hooks.example.com/in",
    payload: null,
    event: "license.created",
    status: "delivered",
    last_response_code: 200,
    last_response_body: null,
    created: "2026-03-05T14:07:09+00:00",
    updated: "2026-03-05T14:07:09+00:00",
    account_id: null,
    ...extra,
  };
}

const open = (answers) => harness.open(screenPath("webhook-events"), withData({ answers }));
const listed = (rows, more = {}) => open({ [LIST]: { data: rows }, ...more });

async function openFromMenu(page, rowText, item) {
  await (await openRowMenu(page, rowText)).getByRole("menuitem", { name: item, exact: true }).click();
}

describe("webhook events list", () => {
  it("shows the skeleton, the empty state and the failure", async () => {
    const loading = await open({ [LIST]: { silent: true } });
    await loading.getByTestId("list-skeleton").waitFor();
    const empty = await listed([]);
    await empty.getByText("No webhook events found").waitFor();
    assert.deepEqual(await inputsOf(empty, LIST), [{ limit: 100, page_size: 100, page_number: 1 }]);
    const failed = await open({ [LIST]: { error: { code: 500, message: "Failed to fetch webhook events: down" } } });
    await failed.getByText("Failed to load webhook events").waitFor();
    await failed.getByText("Failed to fetch webhook events: down").waitFor();
  });

  it("asks page by page as the list scrolls, up to the last event", async () => {
    const rows = Array.from({ length: 245 }, (_, index) => event(index + 1));
    const page = await harness.open(screenPath("webhook-events"), withData({ tables: { [LIST]: rows } }), { width: 1280, height: 700 });
    await page.getByText("evt-1", { exact: true }).waitFor();
    assert.deepEqual(await inputsOf(page, LIST), [{ limit: 100, page_size: 100, page_number: 1 }]);
    await scrollUntilRows(page, 245);
    await page.getByText("evt-245", { exact: true }).waitFor();
    await settle(page, 300);
    assert.deepEqual(await inputsOf(page, LIST), [1, 2, 3].map((number) => ({ limit: 100, page_size: 100, page_number: number })));
    assert.equal(await loadedRows(page), 245);
  });

  it("shows statuses, endpoints cut at 40 characters and response codes", async () => {
    const forty = "https://h.example.com/" + "p".repeat(18);
    const page = await listed([
      event(1, { endpoint: forty, last_response_code: 204 }),
      event(2, { endpoint: forty + "q", status: "failed", last_response_code: 500 }),
      event(3, { endpoint: "", status: "queued", last_response_code: 0 }),
      event(4, { status: "delivering", last_response_code: null }),
    ]);
    await page.locator("tbody tr").nth(3).waitFor();
    assert.deepEqual(await headerTexts(page), ["Event", "Status", "Endpoint", "Response", "Created"]);
    assert.deepEqual((await bodyCells(page)).map((row) => row.slice(0, 4)), [
      ["License Created evt-1", "Delivered", forty, "204"],
      ["License Created evt-2", "Failed", forty + "...", "500"],
      ["License Created evt-3", "Queued", "—", "—"],
      ["License Created evt-4", "Delivering", "https://hooks.example.com/in", "—"],
    ]);
    const codeBadges = await page.locator("tbody td:nth-child(4) [data-slot], tbody td:nth-child(4) span").evaluateAll((nodes) =>
      nodes.map((node) => node.className.includes("bg-destructive")),
    );
    assert.deepEqual(codeBadges, [false, true, false, false]);
  });

  it("offers Retry only for failed and failing events, exactly as written", async () => {
    const page = await listed(["failed", "failing", "FAILED", "delivered"].map((status, index) => event(index + 1, { status })));
    await page.locator("tbody tr").nth(3).waitFor();
    for (const [row, retry] of [["evt-1", true], ["evt-2", true], ["evt-3", false], ["evt-4", false]]) {
      assert.deepEqual(await menuEntries(await openRowMenu(page, row)), ["--", "View Details", ...(retry ? ["Retry"] : []), "--", "Delete"], row);
      await page.keyboard.press("Escape");
    }
  });
});

describe("webhook event actions", () => {
  it("retries once while a retry runs, then fetches the list again", async () => {
    const page = await listed([event(1, { status: "failed" }), event(2, { status: "failing" })], {
      [RETRY]: { silent: true },
    });
    await page.locator("tbody tr").nth(1).waitFor();
    await openFromMenu(page, "evt-1", "Retry");
    await openRowMenu(page, "evt-2");
    assert.equal(await page.getByRole("menuitem", { name: "Retry" }).getAttribute("aria-disabled"), "true");
    await page.keyboard.press("Escape");
    await answerPending(page, RETRY, event(1));
    await waitForToast(page, "Webhook event retry initiated successfully");
    await waitForCalls(page, LIST, 2);
    assert.deepEqual(await inputsOf(page, RETRY), ["evt-1"]);
    assert.deepEqual(await trackedEvents(page), ["Webhook Event Retried"]);
  });

  it("shows the fixed title over the host's reason when a retry fails, and sends no event", async () => {
    const page = await listed([event(1, { status: "failed" })], { [RETRY]: { error: { code: 404, message: "Failed to find webhook event: gone" } } });
    await page.locator("tbody tr").first().waitFor();
    await openFromMenu(page, "evt-1", "Retry");
    assert.equal(await toastDescription(page, "Failed to retry webhook event"), "Failed to find webhook event: gone");
    const errors = await consoleTexts(page, "error");
    assert.ok(errors.some((text) => text.startsWith("Webhook event retry failed:")));
    assert.ok(errors.some((text) => text.startsWith("Failed to retry webhook event:")));
    assert.deepEqual(await trackedEvents(page), []);
  });

  it("deletes after the plain confirmation, closing when the host answered either way, then refetches", async () => {
    for (const [answer, toast, tracked, refetched, reason] of [
      [(page) => answerPending(page, DELETE, null), "Webhook event deleted successfully", ["Webhook Event Deleted"], true, ""],
      // A 500 may come after the service deleted the event: the list is read again, and the text says so.
      [(page) => failPending(page, DELETE, 500, "nope"), "Failed to delete webhook event", [], true, "nope. The service may have made the change: what is shown was read from it again."],
    ]) {
      const page = await listed([event(1, { event: "user.created" })], { [DELETE]: { silent: true } });
      await page.locator("tbody tr").first().waitFor();
      await openFromMenu(page, "evt-1", "Delete");
      const dialog = page.getByRole("alertdialog");
      await dialog.getByText("Event: User Created").waitFor();
      await dialog.getByText("ID: evt-1").waitFor();
      await dialog.getByRole("button", { name: "Delete Event" }).click();
      const running = dialog.getByRole("button", { name: "Deleting..." });
      await running.waitFor();
      assert.equal(await running.isDisabled(), true);
      await answer(page);
      assert.equal(await toastDescription(page, toast), reason);
      await dialog.waitFor({ state: "detached" });
      assert.deepEqual(await inputsOf(page, DELETE), ["evt-1"]);
      assert.deepEqual(await trackedEvents(page), tracked);
      if (refetched) await waitForCalls(page, LIST, 2);
      else {
        await settle(page);
        assert.equal((await inputsOf(page, LIST)).length, 1);
      }
    }
  });

  it("shows the payload and the response body as trees or text", async () => {
    for (const [extra, expectTree, text] of [
      [{ payload: '{"data": {"id": "x"}}', last_response_body: "<html>502</html>" }, 1, "<html>502</html>"],
      [{ payload: { meta: [1, 2] }, last_response_body: '{"ok": true}' }, 2, null],
      [{ payload: "not json", last_response_body: "" }, 0, "not json"],
      [{ payload: "" }, 0, "No payload data"],
    ]) {
      const page = await listed([event(1, extra)]);
      await page.locator("tbody tr").first().waitFor();
      await openFromMenu(page, "evt-1", "View Details");
      const dialog = page.getByRole("dialog");
      await dialog.getByText("Mar 5, 2026", { exact: false }).first().waitFor();
      assert.equal(await dialog.getByTestId("json-tree").count(), expectTree, JSON.stringify(extra));
      assert.equal(await dialog.getByText("Response Body", { exact: true }).count(), extra.last_response_body ? 1 : 0);
      if (text) await dialog.getByText(text, { exact: true }).waitFor();
      await page.context().close();
    }
  });

  it("opens the first level of the tree only and copies the id", async () => {
    const page = await listed([event(1, { payload: { data: { attributes: { name: "deep" } }, top: "v" } })]);
    await page.locator("tbody tr").first().waitFor();
    await openFromMenu(page, "evt-1", "View Details");
    const dialog = page.getByRole("dialog");
    await dialog.getByText('"v"').waitFor();
    assert.equal(await dialog.getByText('"deep"').count(), 0);
    await dialog.getByRole("button", { name: /data:/ }).click();
    await dialog.getByRole("button", { name: /attributes:/ }).click();
    await dialog.getByText('"deep"').waitFor();
    await dialog.getByRole("button", { name: "Copy Event ID" }).click();
    await waitForToast(page, "Event ID copied to clipboard");
  });
});
