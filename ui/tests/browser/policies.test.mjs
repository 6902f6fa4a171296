import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerAllPending, bodyCells, choose, headerTexts, inputsOf, menuEntries, openRowMenu, screenPath, scrollTableToEnd, settle,
  toastDescription, trackedEvents, useBrowser, waitForCalls, waitForToast, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "policy.list_policies";
const PRODUCTS = [
  { id: "prod-1", name: "Studio Pro", code: null, distribution_strategy: "licensed", url: null, platforms: [], permissions: [], metadata: null, created: "2026-01-01T00:00:00Z", updated: "2026-01-01T00:00:00Z" },
  { id: "prod-2", name: "Render Farm", code: null, distribution_strategy: "open", url: null, platforms: [], permissions: [], metadata: null, created: "2026-01-01T00:00:00Z", updated: "2026-01-01T00:00:00Z" },
];

function policy(n, extra = {}) {
  return {
    id: `pol-${String(n).padStart(3, "0")}`,
    name: `Policy ${String(n).padStart(3, "0")}`,
    duration: null,
    strict: false,
    floating: false,
    require_heartbeat: false,
    heartbeat_duration: null,
    heartbeat_cull_strategy: null,
    heartbeat_resurrection_strategy: null,
    heartbeat_basis: null,
    machine_uniqueness_strategy: null,
    component_uniqueness_strategy: null,
    machine_matching_strategy: null,
    component_matching_strategy: null,
    expiration_strategy: "RestrictAccess",
    expiration_basis: null,
    renewal_basis: null,
    authentication_strategy: "Token",
    machine_leasing_strategy: "PerMachine",
    process_leasing_strategy: "PerMachine",
    overage_strategy: "NoOverage",
    transfer_strategy: "KeepPolicy",
    max_machines: null,
    max_processes: null,
    max_cores: null,
    max_uses: null,
    encrypted: false,
    protected: false,
    require_check_in: false,
    check_in_interval: null,
    check_in_interval_count: null,
    use_pool: false,
    max_licenses: null,
    max_users: null,
    metadata: null,
    created: "2026-01-05T10:00:00Z",
    updated: "2026-01-06T10:00:00Z",
    product_id: "prod-1",
    ...extra,
  };
}

const ANNUAL = policy(1, {
  name: "Annual",
  duration: 365 * 86_400,
  strict: true,
  floating: true,
  max_machines: 5,
  expiration_strategy: "RevokeAccess",
  authentication_strategy: "Mixed",
  machine_uniqueness_strategy: "UniquePerLicense",
  machine_matching_strategy: "MatchMost",
  overage_strategy: "Allow125xOverage",
  expiration_basis: "FROM_CREATION",
  require_heartbeat: true,
  heartbeat_duration: 600,
  heartbeat_cull_strategy: "DEACTIVATE_DEAD",
  heartbeat_resurrection_strategy: "SOMETIMES_REVIVE",
  require_check_in: true,
  check_in_interval: "week",
  check_in_interval_count: 2,
  use_pool: true,
  metadata: { tier: "gold" },
});
const ORPHAN = policy(2, { name: "Orphan", product_id: "prod-404" });

const open = (config, viewport) => harness.open(screenPath("policies"), config, viewport);
const withPolicies = (rows, answers = {}) =>
  withData({ tables: { [LIST]: rows, "product.list_products": PRODUCTS }, answers });

describe("policies list", () => {
  it("shows the skeleton while loading and the empty state after", async () => {
    const page = await open(withData({ answers: { [LIST]: { silent: true } }, tables: { "product.list_products": PRODUCTS } }));
    await page.getByTestId("list-skeleton").waitFor();
    await answerAllPending(page, LIST, []);
    await page.getByRole("heading", { name: "No policies found" }).waitFor();
    await page.getByText("Get started by creating your first policy to define license restrictions and terms.").waitFor();
  });

  it("shows the columns, the end of the list and the same menu for every row", async () => {
    const page = await open(withPolicies([ANNUAL, ORPHAN]));
    await page.getByText("End of policies").waitFor();
    await page.getByText("Unknown Product").waitFor(); // asked for singly, after the list
    assert.deepEqual(await headerTexts(page), ["Name", "Attributes", "Duration", "Authentication", "Expiration", "Machine Limit", "Activity"]);
    const cells = await bodyCells(page);
    assert.deepEqual(cells[0].slice(0, 6), ["Annual Studio Pro", "Strict Floating", "1 year", "Mixed", "Revoke Access", "5"]);
    assert.deepEqual(cells[1].slice(0, 6), ["Orphan Unknown Product", "Standard", "Unlimited", "Token", "Restrict Access", "Unlimited"]);
    const menu = await openRowMenu(page, "Orphan");
    assert.deepEqual(await menuEntries(menu), ["--", "Copy Policy ID", "--", "View Details", "Edit Policy", "--", "Delete Policy"]);
  });

  it("watches the third row from the end: 100 rows fetch a second page that ends the list", async () => {
    const rows = Array.from({ length: 100 }, (_, index) => policy(index + 1));
    const page = await open(withPolicies(rows), { width: 1280, height: 700 });
    await page.getByRole("cell", { name: /Policy 001/ }).first().waitFor();
    const paged = async () => (await inputsOf(page, LIST)).filter((input) => input.page_number);
    assert.deepEqual((await paged()).map((input) => input.page_number), [1]);
    await scrollTableToEnd(page);
    await page.getByText("End of policies").waitFor();
    assert.deepEqual(await paged(), [
      { limit: 100, page_size: 100, page_number: 1, product_id: null },
      { limit: 100, page_size: 100, page_number: 2, product_id: null },
    ]);
  });

  it("narrows the list to one product and keeps the filter across visits", async () => {
    const page = await open(withPolicies([ANNUAL]));
    await page.getByRole("cell", { name: /Annual/ }).first().waitFor();
    await page.getByLabel("Filter by product").click();
    await page.getByRole("option", { name: "Render Farm" }).click();
    await waitForCalls(page, LIST, 2);
    await settle(page);
    // The first page, unfiltered and then filtered, each asked once.
    assert.deepEqual(
      (await inputsOf(page, LIST)).map((input) => [input.product_id, input.page_number]),
      [[null, 1], ["prod-2", 1]],
    );
    await page.getByRole("link", { name: "Products" }).click();
    await page.getByRole("link", { name: "Policies" }).click();
    await page.getByLabel("Filter by product").getByText("Render Farm").waitFor();
  });
});

describe("policy details", () => {
  it("shows the advanced groups that are set, once shown, each word by its label", async () => {
    const page = await open(withPolicies([ANNUAL]));
    await (await openRowMenu(page, "Annual")).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog", { name: "Policy Details" });
    await dialog.getByText("(31536000 seconds)").waitFor();
    assert.equal(await dialog.getByText("Uniqueness & Matching").count(), 0);
    await dialog.getByRole("button", { name: "Show" }).click();
    // The host's names and the service's own words read as the form's labels; an unknown word as sent.
    for (const text of [
      "Uniqueness & Matching", "Per License", "Match Most", "Allow 1.25x", "Keep Policy", "Per Machine", "From Creation",
      "Pool Enabled", "Heartbeat Required", "(600s)", "Deactivate Dead", "Sometimes Revive", "Check-in Required", "Weekly",
    ]) {
      await dialog.getByText(text, { exact: true }).first().waitFor();
    }
    for (const raw of ["UniquePerLicense", "MatchMost", "Allow125xOverage", "FROM_CREATION", "DEACTIVATE_DEAD"]) {
      assert.equal(await dialog.getByText(raw, { exact: true }).count(), 0, raw);
    }
    await dialog.getByText("10 minutes (600s)").waitFor();
    for (const absent of ["Resource Limits", "Component Uniqueness", "Max licenses"]) {
      assert.equal(await dialog.getByText(absent).count(), 0, absent);
    }
    await dialog.getByRole("button", { name: "Copy Policy ID" }).click();
    await waitForToast(page, "Policy ID copied to clipboard");
  });
});

describe("create policy", () => {
  async function openCreate(answers) {
    const page = await open(withPolicies([], answers));
    await page.getByText("No policies found").waitFor();
    await page.getByRole("button", { name: "Add Policy" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New Policy" });
    await dialog.waitFor();
    return { page, dialog, submit: () => dialog.getByRole("button", { name: "Create Policy" }).click() };
  }

  for (const [name, fill, message] of [
    ["an empty name", {}, "Policy name is required"],
    ["a one-letter name", { "Policy Name *": "A" }, "Policy name must be at least 2 characters"],
    ["a zero duration", { "Policy Name *": "Ok", "Duration (seconds)": "0" }, "Duration must be positive"],
    ["a negative machine limit", { "Policy Name *": "Ok", "Max Machines": "-1" }, "Max machines must be positive"],
    ["metadata that is not JSON", { "Policy Name *": "Ok", "Metadata (JSON)": "{x" }, "Must be valid JSON"],
  ]) {
    it(`refuses ${name}`, async () => {
      const { page, dialog, submit } = await openCreate();
      for (const [label, value] of Object.entries(fill)) await dialog.getByLabel(label, { exact: true }).fill(value);
      await submit();
      await dialog.getByText(message).waitFor();
      assert.deepEqual(await inputsOf(page, "policy.create_policy"), []);
    });
  }

  it("asks for a product before sending", async () => {
    const { page, dialog, submit } = await openCreate();
    await dialog.getByLabel("Policy Name *").fill("  ");
    await submit();
    await dialog.getByText("Please select a product.").waitFor();
    assert.deepEqual(await inputsOf(page, "policy.create_policy"), []);
  });

  it("sends all 35 fields with the chosen constants, then toasts, tracks and refetches", async () => {
    const { page, dialog, submit } = await openCreate({ "policy.create_policy": { data: policy(9, { name: "Trial" }) } });
    await dialog.getByLabel("Policy Name *").fill("Trial");
    await choose(page, "Product *", "Render Farm", dialog);
    await dialog.getByLabel("Duration (seconds)").fill("1209600");
    await choose(page, "Authentication Strategy", "License", dialog);
    await dialog.getByLabel("Floating").click();
    await dialog.getByRole("button", { name: "Advanced Settings" }).click();
    await choose(page, "Overage Strategy", "Allow 2x", dialog);
    await dialog.getByLabel("Expiration Basis").fill("FROM_FIRST_ACTIVATION");
    await dialog.getByLabel("Renewal Basis").fill("x");
    await dialog.getByLabel("Renewal Basis").fill("");
    await dialog.getByLabel("Require Heartbeat").click();
    await dialog.getByLabel("Heartbeat Duration (seconds)").fill("300");
    await dialog.getByLabel("Require Heartbeat").click();
    await dialog.getByLabel("Metadata (JSON)").fill("{}");
    await submit();
    await waitForToast(page, 'Policy "Trial" created successfully!');
    const [input] = await inputsOf(page, "policy.create_policy");
    assert.equal(Object.keys(input).length, 35);
    assert.deepEqual(
      Object.fromEntries(Object.entries(input).filter(([, value]) => value !== null && value !== false)),
      {
        name: "Trial",
        product_id: "prod-2",
        duration: 1209600,
        floating: true,
        expiration_strategy: "RESTRICT_ACCESS",
        authentication_strategy: "LICENSE",
        overage_strategy: "ALLOW_2_X_OVERAGE",
        expiration_basis: "FROM_FIRST_ACTIVATION",
        renewal_basis: "",
        heartbeat_duration: 300,
        metadata: {},
      },
    );
    assert.deepEqual(await trackedEvents(page), ["Policy Created"]);
    await page.getByRole("dialog").waitFor({ state: "detached" });
    const pages = (await inputsOf(page, LIST)).filter((entry) => entry.page_number === 1);
    assert.ok(pages.length >= 2, "the paged list is fetched again");
  });

  it("shows the host's refusal inline and keeps it over a fresh form after Escape", async () => {
    const refusal = "Failed to create policy: duration must be a whole number";
    const { page, dialog, submit } = await openCreate({ "policy.create_policy": { error: { code: 400, message: refusal } } });
    await dialog.getByLabel("Policy Name *").fill("Fraction");
    await choose(page, "Product *", "Studio Pro", dialog);
    await dialog.getByLabel("Duration (seconds)").fill("1.5");
    await submit();
    await dialog.getByText(refusal).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Add Policy" }).click();
    await dialog.getByText(refusal).waitFor();
    assert.equal(await dialog.getByLabel("Policy Name *").inputValue(), "");
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("edit policy", () => {
  async function openEdit(record, answers) {
    const page = await open(withPolicies([record], answers));
    await (await openRowMenu(page, record.name)).getByRole("menuitem", { name: "Edit Policy" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit Policy" });
    await dialog.getByText(`Modify the settings and restrictions for "${record.name}".`).waitFor();
    return { page, dialog, submit: () => dialog.getByRole("button", { name: "Update Policy" }).click() };
  }

  it("starts every choice from the record and shows the settings it cannot change read-only", async () => {
    const { dialog } = await openEdit(ANNUAL);
    const shown = async (label) => (await dialog.getByLabel(label, { exact: true }).textContent()).trim();
    assert.equal(await shown("Expiration Strategy"), "Revoke Access");
    assert.equal(await shown("Authentication Strategy"), "Mixed");
    assert.equal(await shown("Product *"), "Studio Pro");
    assert.equal(await dialog.getByLabel("Product *").isDisabled(), true);
    assert.equal(await dialog.getByLabel("Encrypted").isDisabled(), true);
    await dialog.getByRole("button", { name: "Advanced Settings" }).click();
    assert.equal(await shown("Overage Strategy"), "Allow 1.25x");
    assert.equal(await shown("Machine Uniqueness"), "Per License");
    assert.equal(await shown("Check-in Interval"), "Weekly");
    for (const label of ["Machine Uniqueness", "Component Uniqueness", "Machine Matching", "Component Matching", "Expiration Basis", "Renewal Basis", "Heartbeat Basis", "Use License Pool"]) {
      assert.equal(await dialog.getByLabel(label, { exact: true }).isDisabled(), true, label);
    }
    assert.equal(await dialog.getByLabel("Heartbeat Duration (seconds)").inputValue(), "600");
  });

  it("sends the 31 fields with the record's strategies as constants and toasts", async () => {
    const { page, dialog, submit } = await openEdit(ANNUAL, { "policy.update_policy": { data: { ...ANNUAL, name: "Yearly" } } });
    await dialog.getByLabel("Policy Name *").fill("Yearly");
    await submit();
    await waitForToast(page, "Policy updated successfully");
    const [[id, changes]] = await inputsOf(page, "policy.update_policy");
    assert.equal(id, ANNUAL.id);
    assert.equal(Object.keys(changes).length, 31);
    assert.deepEqual(
      [changes.name, changes.expiration_strategy, changes.authentication_strategy, changes.overage_strategy, changes.machine_uniqueness_strategy, changes.heartbeat_cull_strategy, changes.metadata],
      ["Yearly", "REVOKE_ACCESS", "MIXED", "ALLOW_1_25_X_OVERAGE", "UNIQUE_PER_LICENSE", "DEACTIVATE_DEAD", { tier: "gold" }],
    );
    for (const key of ["product_id", "encrypted", "use_pool", "max_licenses"]) assert.ok(!(key in changes), key);
    assert.deepEqual(await trackedEvents(page), ["Policy Updated"]);
  });

  it("says which emptied values were not saved instead of reporting success", async () => {
    const { page, dialog, submit } = await openEdit(ANNUAL, { "policy.update_policy": { data: ANNUAL } });
    await dialog.getByLabel("Max Machines").fill("");
    await dialog.getByLabel("Metadata (JSON)").fill("");
    await submit();
    await waitForToast(page, "Not saved: Max Machines, Metadata (JSON)");
    assert.equal(await page.getByText("Policy updated successfully").count(), 0);
    await dialog.waitFor();
  });

  it("shows the fixed title over the host's reason for a refused update and stays open", async () => {
    const reason = "Failed to update policy: max machines must be equal to 1 for non-floating policy";
    const { page, dialog, submit } = await openEdit(ANNUAL, { "policy.update_policy": { error: { code: 422, message: reason } } });
    await submit();
    assert.equal(await toastDescription(page, "Failed to update policy"), reason);
    await dialog.waitFor();
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("delete policy", () => {
  for (const [name, answer, toast, event, reason] of [
    ["deletes after the exact name is typed", { data: null }, "Policy deleted successfully", ["Policy Deleted"], ""],
    ["shows the fixed title over the host's reason when the host refuses", { error: { code: 422, message: "Failed to delete policy: API Error VALUE_INVALID: in use" } }, "Failed to delete policy", [], "Failed to delete policy: API Error VALUE_INVALID: in use"],
  ]) {
    it(name, async () => {
      const page = await open(withPolicies([ORPHAN], { "policy.delete_policy": answer }));
      await (await openRowMenu(page, "Orphan")).getByRole("menuitem", { name: "Delete Policy" }).click();
      const dialog = page.getByRole("dialog", { name: "Delete Policy" });
      await dialog.getByText("Unknown Product").waitFor();
      const confirm = dialog.getByRole("button", { name: "Yes, Delete Policy" });
      await dialog.getByPlaceholder("Enter policy name").fill("orphan");
      assert.equal(await confirm.isEnabled(), false);
      await dialog.getByPlaceholder("Enter policy name").fill(" Orphan ");
      await confirm.click();
      assert.equal(await toastDescription(page, toast), reason);
      assert.deepEqual(await inputsOf(page, "policy.delete_policy"), [ORPHAN.id]);
      assert.deepEqual(await trackedEvents(page), event);
      if (event.length) await dialog.waitFor({ state: "detached" });
      else {
        await settle(page);
        assert.equal(await dialog.count(), 1);
      }
    });
  }
});
