import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  bodyCells, choose, commandsNamed, headerTexts, inputsOf, loadedRows, menuEntries, openRowMenu, screenPath, scrollUntilRows, settle,
  toastDescription, trackedEvents, useBrowser, waitForCalls, waitForToast, waitForValue, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "webhook_endpoint.list_webhook_endpoints";
const UPDATE = "webhook_endpoint.update_webhook_endpoint";

function endpoint(n, extra = {}) {
  return {
    id: `ep-${n}`,
    url: `https://hooks${n}.example.com/in`,
    subscriptions: ["license.created"],
    signature_algorithm: "Ed25519",
    created: "2026-01-05T10:00:00+00:00",
    updated: "2026-01-06T10:00:00+00:00",
    account_id: null,
    environment_id: null,
    ...extra,
  };
}

const open = (answers) => harness.open(screenPath("webhook-endpoints"), withData({ answers }));
const listed = (rows, more = {}) => open({ [LIST]: { data: rows }, ...more });

async function openDialogFromMenu(page, rowText, item) {
  await (await openRowMenu(page, rowText)).getByRole("menuitem", { name: item, exact: true }).click();
  const dialog = page.getByRole("dialog");
  await dialog.waitFor();
  return dialog;
}

describe("webhook endpoints list", () => {
  it("shows the skeleton, the empty state and the failure whose Retry fetches again", async () => {
    const loading = await open({ [LIST]: { silent: true } });
    await loading.getByTestId("list-skeleton").waitFor();
    const empty = await listed([]);
    await empty.getByText("No webhook endpoints found").waitFor();
    assert.deepEqual(await inputsOf(empty, LIST), [{ limit: 100, page_size: 100, page_number: 1 }]);

    const failed = await open({ [LIST]: [{ error: { code: 500, message: "" } }, { data: [endpoint(1)], delayMs: 300 }] });
    await failed.getByText("Failed to load webhook endpoints").waitFor();
    await failed.getByRole("button", { name: "Retry" }).click();
    await waitForCalls(failed, LIST, 2);
    await failed.getByText("hooks1.example.com", { exact: false }).first().waitFor();
  });

  it("reaches every endpoint, a page of 100 at a time as the list scrolls", async () => {
    const rows = Array.from({ length: 250 }, (_, index) => endpoint(index + 1));
    const page = await harness.open(screenPath("webhook-endpoints"), withData({ tables: { [LIST]: rows } }), { width: 1280, height: 700 });
    await page.getByText("ep-1", { exact: true }).waitFor();
    assert.deepEqual(await inputsOf(page, LIST), [{ limit: 100, page_size: 100, page_number: 1 }]);
    await scrollUntilRows(page, 250);
    await page.getByText("ep-250", { exact: true }).waitFor();
    await settle(page);
    assert.deepEqual(await inputsOf(page, LIST), [1, 2, 3].map((number) => ({ limit: 100, page_size: 100, page_number: number })));
    assert.equal(await loadedRows(page), 250);
  });

  it("cuts long URLs, shows two subscriptions and the rest as a count, each word by the form's label", async () => {
    const url50 = "https://a.example.com/" + "x".repeat(28);
    const url51 = url50 + "y";
    const page = await listed([
      endpoint(1, { url: url50, subscriptions: ["*"] }),
      endpoint(2, { url: url51, subscriptions: ["license.created", "user.created", "custom.thing"], signature_algorithm: "RsaSha256" }),
      endpoint(3, { subscriptions: [] }),
    ]);
    await page.locator("tbody tr").nth(2).waitFor();
    assert.deepEqual(await headerTexts(page), ["URL", "Subscriptions", "Algorithm", "Created"]);
    const cells = (await bodyCells(page)).map((row) => row.slice(0, 3));
    assert.deepEqual(cells, [
      [`${url50} ep-1`, "All Events", "ED25519"],
      [`${url50}... ep-2`, "License Created User Created +1 more", "RSA-SHA256"],
      ["https://hooks3.example.com/in ep-3", "", "ED25519"],
    ]);
    assert.deepEqual(await menuEntries(await openRowMenu(page, "ep-1")), [
      "--", "View Details", "Copy URL", "Copy ID", "Edit", "--", "Delete",
    ]);
    await page.getByRole("menuitem", { name: "Copy ID" }).click();
    await waitForToast(page, "Endpoint ID copied to clipboard");
  });
});

describe("webhook endpoint form", () => {
  it("creates with ed25519 preselected, the subscriptions in the order checked, or null for none", async () => {
    for (const [check, subscriptions] of [
      [["User Banned", "All Events", "License Created"], ["user.banned", "*", "license.created"]],
      [[], null],
    ]) {
      const page = await listed([], { "webhook_endpoint.create_webhook_endpoint": { data: endpoint(9) } });
      await page.getByRole("button", { name: "Add Endpoint" }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByRole("button", { name: "Create Webhook Endpoint" }).click();
      await dialog.getByText("Please enter a valid URL").waitFor();
      await dialog.getByLabel("Endpoint URL").fill("plain words");
      await dialog.getByText("Please enter a valid URL").waitFor();
      await dialog.getByLabel("Endpoint URL").fill("ftp://files.example/drop");
      for (const label of check) await dialog.getByLabel(label, { exact: true }).click();
      await dialog.getByRole("button", { name: "Create Webhook Endpoint" }).click();
      await waitForToast(page, "Webhook endpoint created successfully");
      assert.deepEqual(await inputsOf(page, "webhook_endpoint.create_webhook_endpoint"), [
        { url: "ftp://files.example/drop", subscriptions, signature_algorithm: "ed25519", environment_id: null },
      ]);
      assert.deepEqual(await trackedEvents(page), ["Webhook Endpoint Created"]);
      assert.equal((await inputsOf(page, LIST)).length, 2);
    }
  });

  it("starts the edit form from the record, showing and keeping the words it does not offer", async () => {
    // An algorithm the form does not offer reads in capitals as the others do and is sent back unchanged.
    const algorithms = [
      ["Ed25519", "ed25519", "ED25519"],
      ["RsaPssSha256", "rsa-pss-sha256", "RSA-PSS-SHA256"],
      ["RsaSha256", "rsa-sha256", "RSA-SHA256"],
      ["ecdsa-p256", "ecdsa-p256", "ECDSA-P256"],
    ];
    for (const [name, value, label] of algorithms) {
      const record = endpoint(1, { signature_algorithm: name, subscriptions: ["custom.event", "license.created"] });
      const page = await listed([record], { [UPDATE]: { data: record } });
      const dialog = await openDialogFromMenu(page, "ep-1", "Edit");
      assert.equal(await dialog.getByLabel("Signature Algorithm").innerText(), label);
      assert.equal(await dialog.getByLabel("License Created", { exact: true }).getAttribute("data-state"), "checked");
      assert.equal(await dialog.getByLabel("Custom Event", { exact: true }).getAttribute("data-state"), "checked");
      await dialog.getByRole("button", { name: "Update Webhook Endpoint" }).click();
      await waitForToast(page, "Webhook endpoint updated successfully");
      assert.deepEqual(await inputsOf(page, UPDATE), [[record.id, { url: record.url, subscriptions: null, signature_algorithm: value }]]);
    }

    const record = endpoint(2, { subscriptions: ["custom.event", "license.created"] });
    const page = await listed([record], { [UPDATE]: { data: record } });
    const dialog = await openDialogFromMenu(page, "ep-2", "Edit");
    await dialog.getByLabel("User Created", { exact: true }).click();
    await choose(page, "Signature Algorithm", "RSA-SHA256", dialog);
    await dialog.getByRole("button", { name: "Update Webhook Endpoint" }).click();
    await waitForToast(page, "Webhook endpoint updated successfully");
    assert.deepEqual(await inputsOf(page, UPDATE), [
      [record.id, { url: record.url, subscriptions: ["custom.event", "license.created", "user.created"], signature_algorithm: "rsa-sha256" }],
    ]);
    assert.deepEqual(await trackedEvents(page), ["Webhook Endpoint Updated"]);
  });

  it("shows the host's message above the form and keeps the entries", async () => {
    const page = await listed([endpoint(1)], { [UPDATE]: { error: { code: 422, message: "Failed to update webhook endpoint: url is invalid" } } });
    const dialog = await openDialogFromMenu(page, "ep-1", "Edit");
    await dialog.getByLabel("Endpoint URL").fill("https://changed.example/in");
    await dialog.getByRole("button", { name: "Update Webhook Endpoint" }).click();
    await dialog.getByText("Failed to update webhook endpoint: url is invalid").waitFor();
    assert.equal(await dialog.getByLabel("Endpoint URL").inputValue(), "https://changed.example/in");
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("webhook endpoint deletion and details", () => {
  it("asks for the host name, the whole URL when it has no host, the id when the URL is blank", async () => {
    for (const [url, target] of [
      ["https://Hooks.Example.com:8443/path?q=1", "hooks.example.com"],
      ["mailto:ops@example.com", "mailto:ops@example.com"],
      ["not a url but quite a long text here", "not a url but quite a long tex..."],
      ["   ", "ep-1"],
    ]) {
      const page = await listed([endpoint(1, { url })], { "webhook_endpoint.delete_webhook_endpoint": { data: null } });
      const dialog = await openDialogFromMenu(page, "ep-1", "Delete");
      const confirm = dialog.getByRole("button", { name: "Yes, Delete Webhook Endpoint" });
      const box = dialog.locator("#confirmation");
      assert.equal(await dialog.locator("code").first().innerText(), target, url);
      assert.equal(await confirm.isDisabled(), true);
      await box.fill("   ");
      assert.equal(await confirm.isDisabled(), true);
      if (url.startsWith("https")) {
        await box.fill(url);
        assert.equal(await confirm.isDisabled(), true);
      }
      await box.fill(`  ${target} `);
      await confirm.click();
      await waitForToast(page, "Webhook endpoint deleted successfully");
      assert.deepEqual(await inputsOf(page, "webhook_endpoint.delete_webhook_endpoint"), ["ep-1"]);
      assert.deepEqual(await trackedEvents(page), ["Webhook Endpoint Deleted"]);
    }
  });

  it("shows the fixed title over the host's reason when the deletion is refused, and stays open", async () => {
    const page = await listed([endpoint(1)], {
      "webhook_endpoint.delete_webhook_endpoint": { error: { code: 422, message: "Failed to delete webhook endpoint: in use" } },
    });
    const dialog = await openDialogFromMenu(page, "ep-1", "Delete");
    await dialog.getByText("1 event", { exact: true }).waitFor();
    await dialog.locator("#confirmation").fill("hooks1.example.com");
    await dialog.getByRole("button", { name: "Yes, Delete Webhook Endpoint" }).click();
    assert.equal(await toastDescription(page, "Failed to delete webhook endpoint"), "Failed to delete webhook endpoint: in use");
    assert.equal(await dialog.locator("#confirmation").inputValue(), "hooks1.example.com");
  });

  it("opens only http(s) URLs through the host's link opener", async () => {
    for (const [url, opened] of [["https://hooks.example.com/in", true], ["javascript:alert(1)", false]]) {
      const page = await listed([endpoint(1, { url, subscriptions: [] })]);
      const dialog = await openDialogFromMenu(page, "ep-1", "View Details");
      await dialog.getByText("No event subscriptions configured").waitFor();
      const button = dialog.getByRole("button", { name: "Open URL" });
      assert.equal(await button.isDisabled(), !opened);
      if (opened) {
        await button.click();
        await waitForValue(() => commandsNamed(page, "plugin:opener|open_url"), [{ url }], "the link opener's calls");
      } else {
        await settle(page);
        assert.deepEqual(await commandsNamed(page, "plugin:opener|open_url"), []);
      }
      assert.equal(page.context().pages().length, 1);
    }
  });
});
