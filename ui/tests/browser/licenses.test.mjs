import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerAllPending, answerPending, bodyCells, choose, headerTexts, inputsOf, menuEntries, openRowMenu, screenPath, scrollUntilRows,
  settle, toastDescription, trackedEvents, useBrowser, waitForToast, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "license.list_licenses";
// What every page of the unfiltered list is asked with, besides its place.
const PAGE_MEMBERS = { limit: null, page_size: 100, status: null, product: null, policy: null, owner: null, user: null };
const PRODUCTS = [{ id: "prod-1", name: "Studio Pro" }];
const POLICIES = [
  { id: "pol-1", name: "Annual", product_id: "prod-1" },
  { id: "pol-2", name: "Trial", product_id: "prod-1" },
];
const USERS = [{ id: "user-1", email: "ada@studio.example" }];
const PAST = "2020-03-01T00:00:00Z";
const FUTURE = "2099-06-15T12:00:00Z";

function license(n, extra = {}) {
  return {
    id: `lic-${String(n).padStart(3, "0")}`,
    key: `KEY-${String(n).padStart(3, "0")}`,
    name: `License ${String(n).padStart(3, "0")}`,
    expiry: null,
    status: "ACTIVE",
    uses: 0,
    max_machines: null,
    max_cores: null,
    max_uses: null,
    max_processes: null,
    max_users: null,
    protected: false,
    suspended: false,
    permissions: null,
    policy: "pol-1",
    metadata: null,
    account_id: "acc",
    product_id: "prod-1",
    group_id: null,
    owner_id: null,
    ...extra,
  };
}

const ACTIVE = license(1, { name: "Ada's seat", key: "ABCDEFGHIJ-1234567-XYZ123", owner_id: "user-1", max_machines: 0, expiry: FUTURE, protected: true });
const SUSPENDED = license(2, { name: "Paused", suspended: true, owner_id: "user-77" });
const LAPSED = license(3, { name: "Lapsed", expiry: PAST, key: null, policy: "pol-404" });
const REVOKED = license(4, { name: "Gone", status: "revoked" });
const EXPIRED_WORD = license(5, { name: "Worded", status: "EXPIRED", product_id: null });

const open = (config, viewport) => harness.open(screenPath("licenses"), config, viewport);
const withLicenses = (rows, answers = {}) =>
  withData({
    tables: { [LIST]: rows, "product.list_products": PRODUCTS, "policy.list_policies": POLICIES, "user.list_users": USERS },
    answers: { "user.get_user": { data: { id: "user-77", email: "far@studio.example" }, delayMs: 300 }, ...answers },
  });

describe("licenses list", () => {
  it("shows the skeleton while loading and then the empty state", async () => {
    const page = await open(withData({ answers: { [LIST]: { silent: true } } }));
    await page.getByTestId("list-skeleton").waitFor();
    await answerAllPending(page, LIST, []);
    await page.getByRole("heading", { name: "No licenses found" }).waitFor();
    await page.getByText("Get started by creating your first license to manage access to your products.").waitFor();
  });

  it("shows the host's message in place of the page when the list fails", async () => {
    const page = await open(withData({ answers: { [LIST]: { error: { code: 401, message: "Failed to fetch licenses: token revoked" } } } }));
    await page.getByRole("alert").getByText("Failed to fetch licenses: token revoked").waitFor();
    assert.equal(await page.getByText("All Licenses").count(), 0);
  });

  it("shows names, masked keys, badges, owners, limits and expiry", async () => {
    const page = await open(withLicenses([ACTIVE, SUSPENDED, LAPSED, REVOKED, EXPIRED_WORD]));
    // The owner, policy and product beyond the lists, each asked for singly.
    for (const text of ["far@studio.example", "Unknown Policy", "Unknown Product"]) await page.getByText(text).first().waitFor();
    assert.deepEqual(await headerTexts(page), ["License", "Status", "Product", "Policy", "User", "Machines", "Expiry"]);
    assert.deepEqual(await bodyCells(page).then((rows) => rows.map((cells) => cells.slice(0, 7))), [
      ["Ada's seat ABCDEFGHIJ...XYZ123", "Active Protected", "Studio Pro", "Annual", "ada@studio.example", "0", "Jun 15, 2099"],
      ["Paused KEY-002", "Suspended", "Studio Pro", "Annual", "far@studio.example", "Unlimited", "Never"],
      ["Lapsed Key hidden", "Active", "Studio Pro", "Unknown Policy", "No User", "Unlimited", "Expired"],
      ["Gone KEY-004", "Revoked", "Studio Pro", "Annual", "No User", "Unlimited", "Never"],
      ["Worded KEY-005", "Expired", "Unknown Product", "Annual", "No User", "Unlimited", "Never"],
    ]);
    assert.deepEqual(await inputsOf(page, "user.get_user"), ["user-77"]);
  });

  for (const [row, entries] of [
    ["Ada's seat", ["Copy License Key", "View Details", "Edit License", "Suspend", "Revoke"]],
    ["Paused", ["Copy License Key", "View Details", "Edit License", "Reinstate", "Revoke", "Delete License"]],
    ["Lapsed", ["Copy License Key", "View Details", "Edit License", "Suspend", "Renew", "Revoke", "Delete License"]],
    ["Gone", ["Copy License Key", "View Details", "Delete License"]],
    ["Worded", ["Copy License Key", "View Details", "Edit License", "Renew", "Revoke", "Delete License"]],
  ]) {
    it(`offers the menu that fits the state of ${row}`, async () => {
      const page = await open(withLicenses([ACTIVE, SUSPENDED, LAPSED, REVOKED, EXPIRED_WORD]));
      const menu = await openRowMenu(page, row);
      assert.deepEqual((await menuEntries(menu)).filter((entry) => entry !== "--"), entries);
    });
  }

  it("fetches the next page of the service's largest size at the end of the list with the filter record's members", async () => {
    const rows = Array.from({ length: 105 }, (_, index) => license(index + 1));
    const page = await open(withLicenses(rows), { width: 1280, height: 700 });
    await page.getByRole("cell", { name: /License 001/ }).first().waitFor();
    await scrollUntilRows(page, 105);
    await page.getByRole("cell", { name: /License 105/ }).first().waitFor();
    assert.deepEqual(await inputsOf(page, LIST), [
      { ...PAGE_MEMBERS, page_number: 1 },
      { ...PAGE_MEMBERS, page_number: 2 },
    ]);
  });

  it("asks the pages after the hundredth by the id of the last license shown", async () => {
    const rows = Array.from({ length: 10005 }, (_, index) => license(index + 1));
    const page = await open(withLicenses(rows));
    await scrollUntilRows(page, 10005);
    assert.match(await page.locator("tbody tr").last().innerText(), /License 10005/);
    const paged = await inputsOf(page, LIST);
    assert.equal(paged.length, 101);
    assert.deepEqual(paged.slice(98), [
      { ...PAGE_MEMBERS, page_number: 99 },
      { ...PAGE_MEMBERS, page_number: 100 },
      { ...PAGE_MEMBERS, cursor: "lic-10000" },
    ]);
    assert.equal(await page.getByRole("alert").count(), 0);
  });

  it("asks for the first page once on every visit and once after every change", async () => {
    const page = await open(withLicenses([ACTIVE], { "license.suspend_license": { data: ACTIVE } }));
    await page.getByRole("cell", { name: /Ada's seat/ }).first().waitFor();
    const firstPages = async () => {
      await settle(page);
      return (await inputsOf(page, LIST)).length;
    };
    assert.equal(await firstPages(), 1);
    await page.getByRole("link", { name: "Products" }).click();
    await page.getByRole("link", { name: "Licenses" }).click();
    await page.getByRole("cell", { name: /Ada's seat/ }).first().waitFor();
    assert.equal(await firstPages(), 2);
    await (await openRowMenu(page, "Ada's seat")).getByRole("menuitem", { name: "Suspend" }).click();
    await waitForToast(page, "License suspended successfully");
    assert.equal(await firstPages(), 3);
  });

  it("applies the filters, counts them and clears them", async () => {
    const page = await open(withLicenses([ACTIVE]));
    await page.getByRole("cell", { name: /Ada's seat/ }).first().waitFor();
    const box = page.getByPlaceholder("Filter by User ID (Press Enter)");
    await box.fill("  user-1 ");
    await settle(page);
    assert.ok((await inputsOf(page, LIST)).every((input) => input.user === null), "typing alone filters nothing");
    await box.press("Enter");
    await page.getByText("1 filter", { exact: true }).waitFor();
    await choose(page, "Filter by status", "Expired");
    await page.getByText("2 filters").waitFor();
    const last = (await inputsOf(page, LIST)).at(-1);
    assert.equal(last.user, "user-1");
    assert.equal(last.status, "expired");
    await page.getByRole("button", { name: "Clear filters" }).click();
    await page.getByRole("cell", { name: /Ada's seat/ }).first().waitFor();
    assert.equal(await box.inputValue(), "");
    assert.equal(await page.getByText(/\d filters?$/).count(), 0);
  });

  it("copies the key from the menu, or says it is hidden", async () => {
    const page = await open(withLicenses([ACTIVE, LAPSED]));
    await (await openRowMenu(page, "Ada's seat")).getByRole("menuitem", { name: "Copy License Key" }).click();
    await waitForToast(page, "License key copied to clipboard");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), ACTIVE.key);
    await (await openRowMenu(page, "Lapsed")).getByRole("menuitem", { name: "Copy License Key" }).click();
    await waitForToast(page, "Protected licenses do not expose their full key.");
  });
});

describe("license row actions", () => {
  for (const [item, row, procedure, toast, event] of [
    ["Suspend", ACTIVE, "license.suspend_license", "License suspended successfully", "License Suspended"],
    ["Reinstate", SUSPENDED, "license.reinstate_license", "License reinstated successfully", "License Reinstated"],
    ["Renew", LAPSED, "license.renew_license", "License renewed successfully", "License Renewed"],
  ]) {
    it(`${item} runs once for a double click, toasts, tracks and refetches`, async () => {
      // Answered only after the double click, so that the second click comes while the first runs.
      const page = await open(withLicenses([row], { [procedure]: { silent: true } }));
      const menu = await openRowMenu(page, row.name);
      const listCalls = (await inputsOf(page, LIST)).length;
      await menu.getByRole("menuitem", { name: item }).dblclick();
      await answerPending(page, procedure, row);
      await waitForToast(page, toast);
      assert.deepEqual(await inputsOf(page, procedure), [row.id]);
      assert.deepEqual(await trackedEvents(page), [event]);
      await menu.waitFor({ state: "detached" });
      assert.equal((await inputsOf(page, LIST)).length, listCalls + 1, "the list fetched again, once");
    });
  }

  it("shows the host's reason when an action fails", async () => {
    const reason = "Failed to suspend license: license is protected";
    const page = await open(withLicenses([ACTIVE], { "license.suspend_license": { error: { code: 403, message: reason } } }));
    await (await openRowMenu(page, "Ada's seat")).getByRole("menuitem", { name: "Suspend" }).click();
    await waitForToast(page, reason);
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("license details", () => {
  it("shows the record and says the key is redacted when there is none", async () => {
    const page = await open(withLicenses([{ ...LAPSED, uses: 3, permissions: ["activate", "read"], metadata: { seat: 1 }, owner_id: "user-77" }]));
    await (await openRowMenu(page, "Lapsed")).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog", { name: "License Details" });
    for (const text of ["License key is redacted", "Active", "3 / Unlimited", "far@studio.example", "Unknown Policy", "activate"]) {
      await dialog.getByText(text, { exact: true }).waitFor();
    }
    assert.equal(await dialog.getByRole("button", { name: "Copy License Key" }).isDisabled(), true);
    await dialog.getByRole("button", { name: "Copy License ID" }).click();
    await waitForToast(page, "License ID copied to clipboard");
  });
});

describe("create license", () => {
  async function openCreate(answers) {
    const page = await open(withLicenses([], answers));
    await page.getByText("No licenses found").waitFor();
    await page.getByRole("button", { name: "Add License" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New License" });
    await dialog.waitFor();
    return { page, dialog, submit: () => dialog.getByRole("button", { name: "Create License" }).click() };
  }

  for (const [name, fill, message] of [
    ["no policy", {}, "Policy is required"],
    ["a zero core limit", { "Max Cores": "0" }, "Max cores must be positive"],
    ["a negative use limit", { "Max Uses": "-4" }, "Max uses must be positive"],
    ["metadata that is not JSON", { "Metadata (JSON)": "{seat" }, "Must be valid JSON"],
  ]) {
    it(`refuses ${name}`, async () => {
      const { page, dialog, submit } = await openCreate();
      for (const [label, value] of Object.entries(fill)) await dialog.getByLabel(label, { exact: true }).fill(value);
      await submit();
      await dialog.getByText(message).waitFor();
      assert.deepEqual(await inputsOf(page, "license.create_license"), []);
    });
  }

  it("sends every member, the expiry in UTC and the permissions split from the text as typed", async () => {
    const { page, dialog, submit } = await openCreate({ "license.create_license": { data: license(9, { name: null }) } });
    await choose(page, "Policy *", "Trial", dialog);
    await choose(page, "Owner", "ada@studio.example", dialog);
    await dialog.getByLabel("Expiry Date").fill("2031-12-31T23:59");
    await dialog.getByLabel("Max Machines").fill("3");
    const permissions = dialog.getByLabel("Permissions");
    await permissions.pressSequentially("activate, ");
    assert.equal(await permissions.inputValue(), "activate, ");
    await permissions.pressSequentially(" read,,");
    await dialog.getByLabel("Metadata (JSON)").fill("   ");
    await submit();
    await waitForToast(page, 'License "lic-009" created successfully!');
    const expected = await page.evaluate(() => new Date("2031-12-31T23:59").toISOString());
    assert.deepEqual(await inputsOf(page, "license.create_license"), [
      {
        policy: "pol-2",
        owner: "user-1",
        group: null,
        key: null,
        name: null,
        expiry: expected,
        max_machines: 3,
        max_cores: null,
        max_uses: null,
        max_processes: null,
        max_users: null,
        suspended: null,
        permissions: ["activate", "read"],
        metadata: null,
        protected: null,
      },
    ]);
    assert.deepEqual(await trackedEvents(page), ["License Created"]);
  });

  it("shows the host's refusal inline and keeps it after Escape until Cancel", async () => {
    const reason = "Failed to create license: policy not found";
    const { page, dialog, submit } = await openCreate({ "license.create_license": { error: { code: 404, message: reason } } });
    await choose(page, "Policy *", "Annual", dialog);
    await submit();
    await dialog.getByText(reason).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Add License" }).click();
    await dialog.getByText(reason).waitFor();
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("button", { name: "Add License" }).click();
    await dialog.getByLabel("License Name").waitFor();
    assert.equal(await dialog.getByText(reason).count(), 0);
  });
});

describe("edit license", () => {
  it("starts from the record with policy and owner locked and sends the update record", async () => {
    const record = { ...ACTIVE, max_cores: 0, max_uses: 10, permissions: ["activate", "read"], metadata: {} };
    const page = await open(withLicenses([record], { "license.update_license": { data: { ...record, name: "Renamed" } } }));
    await (await openRowMenu(page, "Ada's seat")).getByRole("menuitem", { name: "Edit License" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit License" });
    assert.equal(await dialog.getByLabel("License Name").inputValue(), "Ada's seat");
    assert.equal((await dialog.getByLabel("Policy *").textContent()).trim(), "Annual");
    assert.equal(await dialog.getByLabel("Policy *").isDisabled(), true);
    assert.equal(await dialog.getByLabel("Owner").isDisabled(), true);
    assert.equal(await dialog.getByLabel("Max Cores").inputValue(), "");
    assert.equal(await dialog.getByLabel("Permissions").inputValue(), "activate, read");
    assert.equal(await dialog.getByLabel("Metadata (JSON)").inputValue(), "{}");
    await dialog.getByLabel("License Name").fill("Renamed");
    await dialog.getByLabel("Protected").click();
    await dialog.getByRole("button", { name: "Update License" }).click();
    await waitForToast(page, 'License "Renamed" updated successfully!');
    const [[id, changes]] = await inputsOf(page, "license.update_license");
    assert.equal(id, ACTIVE.id);
    assert.deepEqual(changes, {
      name: "Renamed",
      expiry: FUTURE.replace("Z", ".000Z"),
      max_machines: null,
      max_cores: null,
      max_uses: 10,
      max_processes: null,
      max_users: null,
      suspended: null,
      permissions: ["activate", "read"],
      metadata: {},
      protected: false,
    });
    assert.deepEqual(await trackedEvents(page), ["License Updated"]);
  });
});

describe("delete and revoke", () => {
  // A refusal keeps the toast's title and shows the host's reason under it, unless the title is that reason.
  for (const [item, title, procedure, answer, toast, event, reason] of [
    ["Delete License", "Delete License", "license.delete_license", { data: null }, "License deleted successfully", ["License Deleted"], ""],
    ["Delete License", "Delete License", "license.delete_license", { error: { code: 422, message: "Failed to delete license: in use" } }, "Failed to delete license", [], "Failed to delete license: in use"],
    ["Revoke", "Revoke License", "license.revoke_license", { data: null }, "License revoked successfully", ["License Revoked"], ""],
    ["Revoke", "Revoke License", "license.revoke_license", { error: { code: 422, message: "Failed to revoke license: locked" } }, "Failed to revoke license: locked", [], ""],
  ]) {
    it(`${title}: ${answer.error ? "failure" : "success"}`, async () => {
      const page = await open(withLicenses([SUSPENDED], { [procedure]: answer }));
      await (await openRowMenu(page, "Paused")).getByRole("menuitem", { name: item }).click();
      const dialog = page.getByRole("dialog", { name: title });
      const confirm = dialog.getByRole("button", { name: `Yes, ${title}` });
      await dialog.getByPlaceholder("Enter license name or ID").fill("paused");
      assert.equal(await confirm.isEnabled(), false);
      await dialog.getByPlaceholder("Enter license name or ID").fill("Paused ");
      await confirm.click();
      assert.equal(await toastDescription(page, toast), reason);
      assert.deepEqual(await inputsOf(page, procedure), [SUSPENDED.id]);
      assert.deepEqual(await trackedEvents(page), event);
    });
  }

  it("asks for the id of a license whose name is blank", async () => {
    const blank = license(8, { name: "   ", protected: false });
    const page = await open(withLicenses([blank]));
    await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "Delete License" }).click();
    const dialog = page.getByRole("dialog", { name: "Delete License" });
    const confirm = dialog.getByRole("button", { name: "Yes, Delete License" });
    await dialog.locator("code").getByText(blank.id).waitFor();
    await dialog.getByPlaceholder("Enter license name or ID").fill("   ");
    assert.equal(await confirm.isEnabled(), false);
    await dialog.getByPlaceholder("Enter license name or ID").fill(blank.id);
    assert.equal(await confirm.isEnabled(), true);
  });
});

describe("license expiry field", () => {
  const localInstant = (page, ...parts) => page.evaluate((args) => new Date(...args).toISOString(), parts);

  async function openEdit(record, answers = {}) {
    const page = await open(withLicenses([record], { "license.update_license": { data: record }, ...answers }));
    await (await openRowMenu(page, record.name)).getByRole("menuitem", { name: "Edit License" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit License" });
    await dialog.getByLabel("License Name").waitFor();
    return { page, dialog, box: dialog.getByLabel("Expiry Date"), submit: () => dialog.getByRole("button", { name: "Update License" }).click() };
  }

  const sentExpiry = async (page) => {
    await waitForToast(page, "updated successfully!");
    const [[, changes]] = await inputsOf(page, "license.update_license");
    return changes.expiry;
  };

  it("is empty for a license that never expires, and sends the date typed with the keyboard", async () => {
    const { page, box, submit } = await openEdit(SUSPENDED);
    assert.equal(await box.inputValue(), "");
    await box.pressSequentially("2030-05-06 07:08");
    await submit();
    assert.equal(await sentExpiry(page), await localInstant(page, 2030, 4, 6, 7, 8));
  });

  it("shows the expiry in local time to the minute and sends it untouched with its seconds", async () => {
    const record = { ...SUSPENDED, expiry: "2030-01-02T03:04:05Z" };
    const { page, box, submit } = await openEdit(record);
    const shown = await page.evaluate(() => {
      const d = new Date("2030-01-02T03:04:05Z");
      const two = (n) => String(n).padStart(2, "0");
      return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
    });
    assert.equal(await box.inputValue(), shown);
    await submit();
    assert.equal(await sentExpiry(page), "2030-01-02T03:04:05.000Z");
  });

  it("sends the day picked from the calendar with the time of day already typed", async () => {
    const { page, dialog, box, submit } = await openEdit(SUSPENDED);
    await box.fill("2030-05-06 07:08");
    await dialog.getByRole("button", { name: "Pick a date" }).click();
    const calendar = page.getByRole("dialog", { name: "Choose a date" });
    await calendar.getByText("May 2030").waitFor();
    await calendar.getByRole("button", { name: "Next month" }).click();
    await calendar.getByRole("button", { name: "June 20, 2030" }).click();
    await calendar.waitFor({ state: "detached" });
    assert.equal(await box.inputValue(), "2030-06-20 07:08");
    await submit();
    assert.equal(await sentExpiry(page), await localInstant(page, 2030, 5, 20, 7, 8));
  });

  for (const text of ["31/12/2031 10:00", "2031-02-30 10:00", "tomorrow"]) {
    it(`refuses ${JSON.stringify(text)} with a message and sends nothing`, async () => {
      const { page, dialog, box, submit } = await openEdit(SUSPENDED);
      await box.fill(text);
      await submit();
      await dialog.getByText("Enter the date and time as YYYY-MM-DD HH:MM").waitFor();
      assert.equal(await box.inputValue(), text);
      assert.deepEqual(await inputsOf(page, "license.update_license"), []);
    });
  }
});
