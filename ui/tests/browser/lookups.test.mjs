import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  choose, inputsOf, openRowMenu, procedureCalls, screenPath, settle, useBrowser, waitForCalls, waitForToast, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const STAMPS = { created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z" };
const PRODUCTS = [
  { id: "prod-1", name: "Studio Pro", code: null, distribution_strategy: "licensed", url: null, platforms: [], permissions: [], metadata: null, ...STAMPS },
  { id: "prod-2", name: "Render Farm", code: null, distribution_strategy: "open", url: null, platforms: [], permissions: [], metadata: null, ...STAMPS },
];
const policy = (id, name, product_id) => ({
  id, name, product_id, duration: null, strict: false, floating: false, protected: false, encrypted: false, max_machines: null,
  authentication_strategy: "Token", expiration_strategy: "RestrictAccess", overage_strategy: "NoOverage", transfer_strategy: "KeepPolicy",
  machine_leasing_strategy: "PerMachine", process_leasing_strategy: "PerMachine", metadata: null, ...STAMPS,
});
const POLICIES = [policy("pol-1", "Annual", "prod-1"), policy("pol-2", "Farm Nodes", "prod-2")];
const USERS = [{ id: "user-1", email: "ada@studio.example", first_name: null, last_name: null, full_name: null, status: "active", role: "user", permissions: null, metadata: null, ...STAMPS }];
const license = (n, owner_id, policyId = "pol-1") => ({
  id: `lic-${n}`, key: `KEY-${n}`, name: `Seat ${n}`, expiry: null, status: "ACTIVE", uses: 0, max_machines: null, max_cores: null,
  max_uses: null, max_processes: null, max_users: null, protected: false, suspended: false, permissions: null, policy: policyId,
  metadata: null, account_id: "acc", product_id: "prod-1", group_id: null, owner_id,
});
// Owners on and beyond the user look-up list, so cells of both kinds stand on the screen.
const LICENSES = [license(1, "user-1"), license(2, "user-77"), license(3, null, "pol-2")];
const MACHINES = [{ id: "mach-1", fingerprint: "fp-1", name: "agent-1", platform: "linux", hostname: null, ip: null, cores: 4, metadata: null, require_heartbeat: false, heartbeat_status: "ALIVE", heartbeat_duration: null, ...STAMPS }];

const config = () =>
  withData({
    tables: {
      "license.list_licenses": LICENSES,
      "product.list_products": PRODUCTS,
      "policy.list_policies": POLICIES,
      "user.list_users": USERS,
      "machine.list_machines": MACHINES,
    },
    answers: { "user.get_user": { data: { ...USERS[0], id: "user-77", email: "far@studio.example" } } },
  });

const IDLE_MS = 3000;

/** Requests per procedure key. */
async function counts(page) {
  const tally = {};
  for (const [, path] of await procedureCalls(page)) tally[path] = (tally[path] ?? 0) + 1;
  return tally;
}

describe("an idle screen", () => {
  for (const [screen, loaded, lookups] of [
    ["licenses", "far@studio.example", { "product.list_products": 1, "policy.list_policies": 1, "user.list_users": 1, "user.get_user": 1 }],
    ["machines", "agent-1", { "product.list_products": 1, "license.list_licenses": 1 }],
    ["policies", "Farm Nodes", { "product.list_products": 1 }],
    ["users", "ada@studio.example", {}],
  ]) {
    it(`${screen}: sends nothing after its first requests, each look-up asked once`, async () => {
      const page = await harness.open(screenPath(screen), config());
      await page.getByText(loaded, { exact: true }).first().waitFor();
      await settle(page, 500);
      const before = await counts(page);
      for (const [path, times] of Object.entries(lookups)) assert.equal(before[path], times, path);
      await settle(page, IDLE_MS);
      assert.deepEqual(await counts(page), before);
    });
  }

  it("licenses: opening a dialog reads the look-ups it was shown with", async () => {
    const page = await harness.open(screenPath("licenses"), config());
    await page.getByText("far@studio.example", { exact: true }).waitFor();
    const before = await counts(page);
    await (await openRowMenu(page, "Seat 1")).getByRole("menuitem", { name: "Edit License" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit License" });
    assert.equal((await dialog.getByLabel("Owner").textContent()).trim(), "ada@studio.example");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    await settle(page, 500);
    assert.deepEqual(await counts(page), before);
  });
});

describe("look-ups across visits", () => {
  it("names a screen shown again from the look-ups already loaded, and asks again only what a change touched", async () => {
    const renamed = { ...PRODUCTS[0], name: "Studio Max" };
    const page = await harness.open(screenPath("licenses"), {
      ...config(),
      answers: { ...config().answers, "product.update_product": { data: renamed } },
    });
    await page.getByText("far@studio.example", { exact: true }).waitFor();
    const asked = async () => {
      await settle(page, 500);
      const tally = await counts(page);
      return ["product.list_products", "policy.list_policies", "user.list_users"].map((path) => tally[path]);
    };
    const visitLicenses = async () => {
      await page.getByRole("link", { name: "Licenses" }).click();
      await page.getByText("far@studio.example", { exact: true }).waitFor();
    };
    await page.getByRole("link", { name: "Machines" }).click();
    await page.getByText("agent-1", { exact: true }).waitFor();
    await visitLicenses();
    assert.deepEqual(await asked(), [1, 1, 1]);

    // The products screen's own list is a query of its own: a product changed there leaves the
    // names' list of products to be asked again when a screen that names products shows next.
    await page.getByRole("link", { name: "Products" }).click();
    // Until the licenses screen is gone, its rows also hold "Studio Pro".
    await page.getByText("far@studio.example", { exact: true }).waitFor({ state: "detached" });
    await (await openRowMenu(page, "Studio Pro")).getByRole("menuitem", { name: "Edit Product" }).click();
    await page.getByRole("dialog", { name: "Edit Product" }).getByRole("button", { name: "Update Product" }).click();
    await waitForToast(page, "updated successfully!");
    await settle(page, 500);
    const productPagesBefore = (await counts(page))["product.list_products"];
    await page.evaluate((rows) => window.__FAKE_SHELL__.setTable("product.list_products", rows), [renamed, PRODUCTS[1]]);
    await visitLicenses();
    await waitForCalls(page, "product.list_products", productPagesBefore + 1);
    await page.getByRole("cell", { name: "Studio Max" }).first().waitFor();
    const [, policies, users] = await asked();
    assert.deepEqual([policies, users], [1, 1]);
  });
});

describe("look-ups and a screen's refresh", () => {
  it("are asked again when the operator refreshes the screen that names from them", async () => {
    const page = await harness.open(screenPath("licenses"), {
      ...config(),
      answers: { ...config().answers, "license.list_licenses": [{ error: { code: 500, message: "Failed to fetch licenses: HTTP client error: reset" } }, { data: LICENSES }] },
    });
    await page.getByRole("button", { name: "Retry" }).click();
    await page.getByText("far@studio.example", { exact: true }).waitFor();
    for (const path of ["product.list_products", "policy.list_policies", "user.list_users"]) await waitForCalls(page, path, 2);
    await settle(page, 500);
    const tally = await counts(page);
    assert.deepEqual(
      ["license.list_licenses", "product.list_products", "policy.list_policies", "user.list_users"].map((path) => tally[path]),
      [2, 2, 2, 2],
    );
  });
});

describe("look-ups and other screens' filters", () => {
  it("the licenses and machines screens ask their look-ups unfiltered, whatever the policies and licenses screens filter", async () => {
    const page = await harness.open(screenPath("policies"), config());
    await page.getByText("Farm Nodes", { exact: true }).waitFor();
    await choose(page, "Filter by product", "Studio Pro");
    await page.getByLabel("Filter by product").getByText("Studio Pro").waitFor();
    await page.getByRole("link", { name: "Licenses" }).click();
    await page.getByText("far@studio.example", { exact: true }).waitFor();
    await choose(page, "Filter by status", "Suspended");
    await page.getByText("1 filter", { exact: true }).waitFor();
    await page.getByRole("link", { name: "Machines" }).click();
    await page.getByText("agent-1", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Add Machine" }).click();
    await page.getByRole("dialog", { name: "Add New Machine" }).getByLabel("License *").click();
    await page.getByRole("option", { name: "Seat 3" }).waitFor();

    // The policies screen's own pages follow its filter; the licenses screen's names, asked once
    // the filter was set, do not.
    const policyPages = await inputsOf(page, "policy.list_policies");
    const firstFiltered = policyPages.findIndex((input) => input.product_id === "prod-1");
    assert.ok(firstFiltered >= 0, "the screen's filtered page");
    assert.deepEqual(policyPages.slice(firstFiltered + 1).map((input) => input.product_id), [null], "the names' page");
    const lastLicenseLookup = (await inputsOf(page, "license.list_licenses")).at(-1);
    assert.equal(lastLicenseLookup.status, null, "the machine form's choices ignore the licenses screen's filter");
  });
});
