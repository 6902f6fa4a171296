import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { describe, it } from "node:test";
import { ACCOUNT_A, ACCOUNT_B, openRowMenu, screenPath, useBrowser, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();
const axeSource = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

const NOW = "2026-01-05T10:00:00+00:00";
const PRODUCTS = [
  { id: "prod-1", name: "Studio", code: "studio", distribution_strategy: "LICENSED", url: null, platforms: ["linux"], metadata: null, created: NOW, updated: NOW },
  { id: "prod-2", name: "Render", code: null, distribution_strategy: "OPEN", url: null, platforms: [], metadata: null, created: NOW, updated: NOW },
];
const POLICIES = [
  { id: "pol-1", name: "Annual", product_id: "prod-1", duration: 31536000, strict: true, floating: false, protected: false, encrypted: false, authentication_strategy: "Token", expiration_strategy: "RevokeAccess", max_machines: 3, created: NOW, updated: NOW },
  { id: "pol-2", name: "Trial", product_id: "prod-2", duration: null, strict: false, floating: true, protected: false, encrypted: false, authentication_strategy: "SESSION", expiration_strategy: "RestrictAccess", max_machines: null, created: NOW, updated: NOW },
];
const TABLES = {
  "product.list_products": PRODUCTS,
  "policy.list_policies": POLICIES,
  "license.list_licenses": [
    { id: "lic-1", key: "KEY-1", name: "Seat One", status: "ACTIVE", policy: "pol-1", product_id: "prod-1", owner_id: null, expiry: "2099-01-01T00:00:00+00:00", protected: true, suspended: false, created: NOW, updated: NOW },
    { id: "lic-2", key: "KEY-2", name: "Seat Two", status: "EXPIRING", policy: "pol-2", product_id: "prod-2", owner_id: null, expiry: null, protected: false, suspended: true, created: NOW, updated: NOW },
  ],
  "machine.list_machines": [
    { id: "mach-1", name: "Build Box", fingerprint: "fp-1", platform: "linux", hostname: "build", cores: 8, heartbeat_status: "ALIVE", require_heartbeat: true, created: NOW, updated: NOW },
  ],
  "user.list_users": [
    { id: "usr-1", email: "ann@example.com", full_name: "Ann Example", status: "active", role: "admin", permissions: [], created: NOW, updated: NOW },
    { id: "usr-2", email: "bob@example.com", full_name: null, status: "banned", role: "user", permissions: [], created: NOW, updated: NOW },
  ],
  "webhook_endpoint.list_webhook_endpoints": [
    { id: "ep-1", url: "https://hooks.example.com/in", subscriptions: ["*", "policy.updated"], signature_algorithm: "Ed25519", created: NOW, updated: NOW },
  ],
  "webhook_events.list_webhook_events": [
    { id: "evt-1", event: "license.created", status: "delivered", endpoint: "https://hooks.example.com/in", last_response_code: 204, created: NOW, updated: NOW },
    { id: "evt-2", event: "license.usage.incremented", status: "failed", endpoint: "https://hooks.example.com/in", last_response_code: 500, created: NOW, updated: NOW },
  ],
};
const TWO_ACCOUNTS = { accounts: [ACCOUNT_A, ACCOUNT_B], activeId: ACCOUNT_A.id };
const withTables = (rest = {}) => withData({ tables: TABLES, ...TWO_ACCOUNTS, ...rest });

/** The critical and serious violations axe-core finds in the page once its animations end. */
async function seriousViolations(page) {
  await page.addScriptTag({ path: axeSource });
  const violations = await page.evaluate(async () => {
    // A layer fading in is still see-through: its colours are judged once it stands still.
    await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => {})));
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations
      .filter((violation) => violation.impact === "critical" || violation.impact === "serious")
      .map((violation) => `${violation.id} (${violation.impact}): ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  });
  return violations;
}

// Each screen as the operator first sees it, and the layers opened on top of them.
const SCREENS = [
  ["the welcome screen", "/", { accounts: [], activeId: null }, "Welcome to Quorlan"],
  ["the dashboard", screenPath(""), withTables(), "Dashboard"],
  ["licenses", screenPath("licenses"), withTables(), "Seat One"],
  ["machines", screenPath("machines"), withTables(), "Build Box"],
  ["policies", screenPath("policies"), withTables(), "Annual"],
  ["products", screenPath("products"), withTables({ answers: { "service_info.supports_product_code": { data: true } } }), "Studio"],
  ["users", screenPath("users"), withTables(), "ann@example.com"],
  ["webhook endpoints", screenPath("webhook-endpoints"), withTables(), "https://hooks.example.com/in"],
  ["webhook events", screenPath("webhook-events"), withTables(), "License Usage Incremented"],
  ["settings", screenPath("settings"), withTables(), "Danger Zone"],
  ["a failed list", screenPath("products"), withTables({ answers: { "product.list_products": { error: { code: 500, message: "Failed to fetch products: down" } } } }), "Failed to load products"],
];

// Opening steps of the layers below: each opens one list, menu or dialog over what is open and
// waits until it stands.
const layer = (page) => page.locator("[role=dialog], [role=alertdialog], [role=menu], [role=listbox]").last();
const rowMenu = (row) => (page) => openRowMenu(page, row);
const button = (name) => async (page) => {
  await page.getByRole("button", { name, exact: true }).last().click();
  await layer(page).waitFor();
};
const list = (label) => async (page) => {
  await page.getByRole("combobox", { name: label, exact: true }).click();
  await page.getByRole("listbox").waitFor();
};
const accountMenu = async (page) => {
  await page.getByRole("button", { name: /switch account$/ }).click();
  await page.getByRole("menu").waitFor();
};
// The menu's last item highlighted, as the keyboard leaves it.
const lastItemFocused = async (page) => {
  await page.keyboard.press("End");
  await page.waitForFunction(() => document.activeElement === [...document.querySelectorAll("[role=menuitem]")].at(-1));
};
const menuItem = (item) => async (page) => {
  await page.getByRole("menuitem", { name: item, exact: true }).click();
  await page.getByRole("menu").waitFor({ state: "detached" });
  await layer(page).waitFor();
};
const rowItem = (row, item) => async (page) => {
  await openRowMenu(page, row);
  await menuItem(item)(page);
};

/** A row's menu, and each dialog the given items of it open. */
const rowLayers = (row, items) => ({
  [`the menu of ${row}`]: [rowMenu(row)],
  ...Object.fromEntries(items.map((item) => [`"${item}" of ${row}`, [rowItem(row, item)]])),
});

// Every list, menu and dialog of each screen, with what opens it: [screen, a text the screen
// shows once read, {what: the steps}].
const LAYERS = [
  ["", "Dashboard", {
    "the account switcher": [accountMenu],
    "the switcher's Add Account dialog": [accountMenu, menuItem("Add Account")],
    "the dashboard's Add Account dialog": [button("Add Account")],
  }],
  ["licenses", "Seat One", {
    ...rowLayers("Seat One", ["View Details", "Edit License"]),
    ...rowLayers("Seat Two", ["Delete License", "Revoke"]),
    "the menu of Seat Two, its deletion highlighted": [rowMenu("Seat Two"), lastItemFocused],
    "the Add License form": [button("Add License")],
    "its policy choice": [button("Add License"), list("Policy *")],
    "its owner choice": [button("Add License"), list("Owner")],
    "its date picker": [button("Add License"), button("Pick a date")],
    "the product filter": [list("Filter by product")],
    "the policy filter": [list("Filter by policy")],
    "the status list": [list("Filter by status")],
  }],
  ["machines", "Build Box", {
    ...rowLayers("Build Box", ["View Details", "Edit Machine", "Reset Heartbeat", "Deactivate"]),
    "the Add Machine form's license choice": [button("Add Machine"), list("License *")],
    "the product filter": [list("Filter by product")],
  }],
  ["policies", "Annual", {
    ...rowLayers("Annual", ["Edit Policy", "Delete Policy"]),
    "the policy form's product choice": [button("Add Policy"), list("Product *")],
    "the policy form's strategy list": [button("Add Policy"), list("Expiration Strategy")],
    "the product filter": [list("Filter by product")],
  }],
  ["products", "Studio", {
    ...rowLayers("Studio", ["View Details", "Edit Product", "Delete Product"]),
    "the product form's strategy list": [button("Add Product"), list("Distribution Strategy")],
  }],
  ["users", "ann@example.com", {
    ...rowLayers("ann@example.com", ["View Details", "Edit User", "Ban User"]),
    ...rowLayers("bob@example.com", ["Unban User", "Delete User"]),
    "the user form's role list": [button("Add User"), list("Role")],
  }],
  ["webhook-endpoints", "https://hooks.example.com/in", {
    ...rowLayers("https://hooks.example.com/in", ["View Details", "Edit", "Delete"]),
    "the endpoint form's algorithm list": [button("Add Endpoint"), list("Signature Algorithm")],
  }],
  ["webhook-events", "evt-2", rowLayers("evt-2", ["View Details", "Delete"])],
  ["settings", "Danger Zone", { "the account removal": [button("Delete Account")] }],
];

describe("accessibility", () => {
  for (const [name, path, config, shown] of SCREENS) {
    it(`leaves no critical or serious violation on ${name}`, async () => {
      const page = await harness.open(path, config);
      await page.getByText(shown, { exact: true }).first().waitFor();
      assert.deepEqual(await seriousViolations(page), []);
    });
  }

  it("leaves none in an open row menu, a details dialog and a form dialog", async () => {
    const page = await harness.open(screenPath("policies"), withTables());
    await page.getByText("Annual", { exact: true }).waitFor();
    await openRowMenu(page, "Annual");
    assert.deepEqual(await seriousViolations(page), []);
    await page.getByRole("menuitem", { name: "View Details" }).click();
    await page.getByRole("dialog").waitFor();
    assert.deepEqual(await seriousViolations(page), []);
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Add Policy" }).click();
    await page.getByRole("dialog").getByText("Create New Policy").waitFor();
    assert.deepEqual(await seriousViolations(page), []);
  });

  for (const [what, screen, shown, steps] of LAYERS.flatMap(([screen, shown, layers]) =>
    Object.entries(layers).map(([what, steps]) => [what, screen, shown, steps]),
  )) {
    it(`leaves none on ${screen || "the dashboard"} with ${what} open`, async () => {
      const page = await harness.open(screenPath(screen), withTables({ answers: { "service_info.supports_product_code": { data: true } } }));
      await page.getByText(shown, { exact: true }).first().waitFor();
      for (const open of steps) await open(page);
      assert.deepEqual(await seriousViolations(page), []);
    });
  }

  it("leaves none with the sidebar open as a sheet on a narrow screen", async () => {
    const page = await harness.open(screenPath("licenses"), withTables(), { width: 700, height: 800 });
    await page.getByText("Seat One", { exact: true }).first().waitFor();
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    await page.getByRole("dialog", { name: "Sidebar" }).waitFor();
    assert.deepEqual(await seriousViolations(page), []);
  });

  it("gives the page back to the keyboard once a list closes", async () => {
    const page = await harness.open(screenPath("licenses"), withTables());
    await page.getByText("Seat One", { exact: true }).first().waitFor();
    for (const close of [() => page.keyboard.press("Escape"), () => page.getByRole("option", { name: "Suspended" }).click()]) {
      await page.getByRole("combobox", { name: "Filter by status", exact: true }).click();
      await page.getByRole("listbox").waitFor();
      await close();
      await page.getByRole("listbox").waitFor({ state: "detached" });
      // A link of the sidebar behind the list takes the focus again.
      await page.waitForFunction(() => {
        const link = [...document.querySelectorAll("[data-slot=sidebar] a")].find((element) => element.textContent === "Policies");
        link?.focus();
        return link !== undefined && document.activeElement === link;
      });
    }
  });

  it("names each row's menu button after its row, under the column header Actions", async () => {
    const page = await harness.open(screenPath("products"), withTables());
    await page.getByText("Render", { exact: true }).waitFor();
    const names = await page.locator("tbody button[aria-haspopup=menu]").evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label")));
    assert.deepEqual(names, ["Actions for Studio", "Actions for Render"]);
    await page.getByRole("columnheader", { name: "Actions", exact: true }).waitFor();
  });

  it("hands the focus back to what opened a dialog once it closes", async () => {
    const page = await harness.open(screenPath("policies"), withTables());
    await page.getByText("Trial", { exact: true }).waitFor();
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent?.trim());

    // From a row's menu, by Escape and by the dialog's Close button.
    for (const close of [() => page.keyboard.press("Escape"), () => page.getByRole("dialog").getByRole("button", { name: "Close" }).first().click()]) {
      await openRowMenu(page, "Trial");
      await page.getByRole("menuitem", { name: "View Details" }).click();
      await page.getByRole("dialog").waitFor();
      await close();
      await page.getByRole("dialog").waitFor({ state: "detached" });
      await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Actions for Trial");
    }

    // From a button of the page, and by the keyboard alone.
    await page.getByRole("button", { name: "Add Policy" }).focus();
    await page.keyboard.press("Enter");
    await page.getByRole("dialog").waitFor();
    await page.getByRole("dialog").getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await page.waitForFunction(() => document.activeElement?.textContent?.trim() === "Add Policy");
    assert.equal(await focused(), "Add Policy");
  });
});
