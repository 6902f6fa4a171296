import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openRowMenu, screenPath, toastDescription, useBrowser, waitForCalls, waitForToast, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

// A change the service applied and then answered with its 500 document: the fake bridge's table
// already holds the applied state when the change's failure arrives, as the service would.
const LIST = "license.list_licenses";
const NOTE = "The service may have made the change: what is shown was read from it again.";
const SERVER_ERROR = (context) => ({ error: { code: 500, message: `${context}: Unexpected error: status=500 Internal Server Error` } });
const TIMES = { created: "2026-01-05T10:00:00Z", updated: "2026-01-05T10:00:00Z" };
const SEAT = { id: "lic-1", name: "Seat One", key: "K-1", status: "ACTIVE", suspended: false, protected: false, policy: "pol-1", product_id: "prod-1", ...TIMES };
const OTHER = { ...SEAT, id: "lic-2", name: "Seat Two", key: "K-2" };

async function openLicenses(answers) {
  const page = await harness.open(
    screenPath("licenses"),
    withData({ tables: { [LIST]: [SEAT, OTHER], "policy.list_policies": [{ id: "pol-1", name: "Annual", product_id: "prod-1" }] }, answers }),
  );
  await cell(page, "Seat One").waitFor();
  return page;
}

// Read through an open dialog too, which hides the rest of the page from the accessibility tree.
const cell = (page, text) => page.locator("td").filter({ hasText: text }).first();
const applied = (page, rows) => page.evaluate(([path, table]) => window.__FAKE_SHELL__.setTable(path, table), [LIST, rows]);
const listCalls = async (page) => (await page.evaluate(() => window.__FAKE_SHELL__.log.requests)).filter((r) => r.params.path === LIST).length;

async function confirmDeletion(page) {
  await (await openRowMenu(page, "Seat One")).getByRole("menuitem", { name: "Delete License" }).click();
  const dialog = page.getByRole("dialog", { name: "Delete License" });
  await dialog.getByPlaceholder("Enter license name or ID").fill("Seat One");
  await dialog.getByRole("button", { name: "Yes, Delete License" }).click();
  return dialog;
}

describe("a change answered 500 after the service made it", () => {
  for (const [name, procedure, context, appliedRows, act, shown] of [
    [
      "a suspension shows the license suspended",
      "license.suspend_license",
      "Failed to suspend license",
      [{ ...SEAT, suspended: true }, OTHER],
      async (page) => {
        await (await openRowMenu(page, "Seat One")).getByRole("menuitem", { name: "Suspend" }).click();
        await waitForToast(page, `Failed to suspend license: Unexpected error: status=500 Internal Server Error. ${NOTE}`);
      },
      (page) => page.locator("tr").filter({ hasText: "Seat One" }).getByText("Suspended", { exact: true }).waitFor(),
    ],
    [
      "an edit shows the new name",
      "license.update_license",
      "Failed to update license",
      [{ ...SEAT, name: "Renamed" }, OTHER],
      async (page) => {
        await (await openRowMenu(page, "Seat One")).getByRole("menuitem", { name: "Edit License" }).click();
        const dialog = page.getByRole("dialog", { name: "Edit License" });
        await dialog.getByLabel("License Name").fill("Renamed");
        await dialog.getByRole("button", { name: "Update License" }).click();
        await dialog.getByText(NOTE, { exact: false }).waitFor();
      },
      (page) => cell(page, "Renamed").waitFor(),
    ],
    [
      "a deletion drops the row",
      "license.delete_license",
      "Failed to delete license",
      [OTHER],
      async (page) => {
        await confirmDeletion(page);
        assert.equal(await toastDescription(page, "Failed to delete license"), `Failed to delete license: Unexpected error: status=500 Internal Server Error. ${NOTE}`);
      },
      (page) => cell(page, "Seat One").waitFor({ state: "detached" }),
    ],
  ]) {
    it(`${name}, and the failure says the service may have made it`, async () => {
      const page = await openLicenses({ [procedure]: SERVER_ERROR(context) });
      const before = await listCalls(page);
      await applied(page, appliedRows);
      await act(page);
      await shown(page);
      assert.ok((await listCalls(page)) > before, "the list was read again");
      await cell(page, "Seat Two").waitFor();
    });
  }

  it("a deletion answered not found says the license is gone, closes and drops the row", async () => {
    const page = await openLicenses({
      "license.delete_license": { error: { code: 400, message: "Failed to delete license: API Error 404: The requested license 'lic-1' was not found" } },
    });
    await applied(page, [OTHER]);
    const dialog = await confirmDeletion(page);
    await waitForToast(page, "Already deleted: the service no longer holds this record.");
    await dialog.waitFor({ state: "detached" });
    await cell(page, "Seat One").waitFor({ state: "detached" });
    assert.equal(await page.locator("[data-sonner-toast]").filter({ hasText: "API Error 404" }).count(), 0);
  });

  it("a create shows the record it made, so that trying again is the operator's informed choice", async () => {
    const created = { id: "prod-9", name: "Made Anyway", code: null, url: null, platforms: [], metadata: {}, distribution_strategy: null, ...TIMES };
    const page = await harness.open(
      screenPath("products"),
      withData({ tables: { "product.list_products": [] }, answers: { "product.create_product": SERVER_ERROR("Failed to create product") } }),
    );
    await page.getByRole("button", { name: "Add Product" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New Product" });
    await dialog.getByLabel("Product Name *").fill("Made Anyway");
    await page.evaluate((row) => window.__FAKE_SHELL__.setTable("product.list_products", [row]), created);
    await dialog.getByRole("button", { name: "Create Product" }).click();
    await dialog.getByText(NOTE, { exact: false }).waitFor();
    await waitForCalls(page, "product.list_products", 2);
    await cell(page, "Made Anyway").waitFor();
  });
});

describe("a change that succeeded, then a refresh that failed", () => {
  const REFRESH_FAILED = (context) => ({ error: { code: 500, message: `${context}: Unexpected error: status=500 Internal Server Error` } });
  const USER = { id: "usr-1", email: "ann@example.com", full_name: "Ann Example", status: "active", role: "user", permissions: [], ...TIMES };
  const POLICY = { id: "pol-1", name: "Annual", product_id: "prod-1", ...TIMES };
  // Each: the screen, its list, the context of its list's failure, the row before, the change's
  // procedure and its answer, how the change is made, and the text of the row it answered.
  for (const [screen, list, context, row, procedure, answered, act, shown] of [
    [
      "licenses", LIST, "Failed to fetch licenses", SEAT, "license.suspend_license", { ...SEAT, status: "SUSPENDED", suspended: true },
      async (page) => {
        await (await openRowMenu(page, "Seat One")).getByRole("menuitem", { name: "Suspend" }).click();
        await waitForToast(page, "License suspended successfully");
      },
      "Suspended",
    ],
    [
      "policies", "policy.list_policies", "Failed to fetch policies", POLICY, "policy.update_policy", { ...POLICY, name: "Annual Renamed" },
      async (page) => {
        await (await openRowMenu(page, "Annual")).getByRole("menuitem", { name: "Edit Policy" }).click();
        const dialog = page.getByRole("dialog", { name: "Edit Policy" });
        await dialog.getByLabel("Policy Name *").fill("Annual Renamed");
        await dialog.getByRole("button", { name: "Update Policy" }).click();
        await waitForToast(page, "Policy updated successfully");
      },
      "Annual Renamed",
    ],
    [
      "users", "user.list_users", "Failed to fetch users", USER, "user.ban_user", { ...USER, status: "banned" },
      async (page) => {
        await (await openRowMenu(page, "ann@example.com")).getByRole("menuitem", { name: "Ban User" }).click();
        await page.getByRole("dialog", { name: "Ban User" }).getByRole("button", { name: "Ban User" }).click();
        await waitForToast(page, "banned successfully");
      },
      "Banned",
    ],
  ]) {
    it(`on ${screen}, the row shows the record the change answered, under the list's failure`, async () => {
      const page = await harness.open(
        screenPath(screen),
        withData({
          answers: { [list]: [{ data: [row] }, REFRESH_FAILED(context)], [procedure]: { data: answered } },
          tables: { "policy.list_policies": [POLICY], "product.list_products": [{ id: "prod-1", name: "Studio", ...TIMES }] },
        }),
      );
      await page.getByRole("row").filter({ hasText: screen === "users" ? "ann@example.com" : row.name }).waitFor();
      await act(page);
      const panel = page.getByRole("alert").filter({ hasText: `Failed to refresh ${screen}` });
      await panel.getByText(REFRESH_FAILED(context).error.message, { exact: true }).waitFor();
      await page.locator("tbody").getByText(shown, { exact: true }).waitFor();
      assert.equal(await page.locator("tbody tr[aria-rowindex]").count(), 1, "the one row, changed in place");
    });
  }
});
