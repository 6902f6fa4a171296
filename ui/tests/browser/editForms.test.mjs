import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { inputsOf, openRowMenu, screenPath, useBrowser, waitForCalls, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

const STAMPS = { created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z" };
const PRODUCT = {
  id: "prod-1", name: "Studio", code: null, distribution_strategy: "licensed", url: null,
  platforms: [], permissions: [], metadata: null, ...STAMPS,
};
const POLICY = {
  id: "pol-1", name: "Annual", product_id: "prod-1", duration: null, strict: false, floating: false,
  require_heartbeat: false, heartbeat_duration: null, heartbeat_cull_strategy: null,
  heartbeat_resurrection_strategy: null, heartbeat_basis: null, machine_uniqueness_strategy: null,
  component_uniqueness_strategy: null, machine_matching_strategy: null, component_matching_strategy: null,
  expiration_strategy: "RestrictAccess", expiration_basis: null, renewal_basis: null,
  authentication_strategy: "Token", machine_leasing_strategy: "PerMachine", process_leasing_strategy: "PerMachine",
  overage_strategy: "NoOverage", transfer_strategy: "KeepPolicy", max_machines: null, max_processes: null,
  max_cores: null, max_uses: null, encrypted: false, protected: false, require_check_in: false,
  check_in_interval: null, check_in_interval_count: null, use_pool: false, max_licenses: null, max_users: null,
  metadata: null, ...STAMPS,
};
const LICENSE = {
  id: "lic-1", key: "KEY-1", name: "Seat", expiry: null, status: "ACTIVE", uses: 0, max_machines: null,
  max_cores: null, max_uses: null, max_processes: null, max_users: null, protected: false, suspended: false,
  permissions: null, policy: "pol-1", metadata: null, account_id: "acc", product_id: "prod-1", group_id: null,
  owner_id: null,
};
const MACHINE = {
  id: "00000004-aaaa-4bbb-8ccc-000000000000", fingerprint: "fp-4", name: "agent", platform: null, hostname: null,
  ip: null, cores: null, metadata: null, require_heartbeat: false, heartbeat_status: "ALIVE", heartbeat_duration: null,
  ...STAMPS,
};
const USER = {
  id: "user-1", email: "ann@example.com", first_name: null, last_name: null, full_name: null, status: "active",
  role: "user", permissions: null, metadata: null, ...STAMPS,
};
const ENDPOINT = {
  id: "ep-1", url: "https://hooks.example.com/in", subscriptions: ["license.created"], signature_algorithm: "Ed25519",
  account_id: null, environment_id: null, ...STAMPS,
};

// Each screen's edit dialog (its title, and its row menu entry where that differs): the row it lists, the field typed into (its record member), what
// is typed, and what the service holds by the time the list is fetched again.
const SCREENS = [
  {
    screen: "products", list: "product.list_products", update: "product.update_product", record: PRODUCT,
    title: "Edit Product", label: "Product Name *", member: "name", typed: "Studio Renamed", onService: "Studio Server",
    tables: {}, answers: { "service_info.supports_product_code": { data: true } },
  },
  {
    screen: "licenses", list: "license.list_licenses", update: "license.update_license", record: LICENSE,
    title: "Edit License", label: "License Name", member: "name", typed: "Seat Renamed", onService: "Seat Server",
    tables: { "product.list_products": [PRODUCT], "policy.list_policies": [POLICY], "user.list_users": [] }, answers: {},
  },
  {
    screen: "policies", list: "policy.list_policies", update: "policy.update_policy", record: POLICY,
    title: "Edit Policy", label: "Policy Name *", member: "name", typed: "Annual Renamed", onService: "Annual Server",
    tables: { "product.list_products": [PRODUCT] }, answers: {},
  },
  {
    screen: "machines", list: "machine.list_machines", update: "machine.update_machine", record: MACHINE,
    title: "Edit Machine", label: "Name", member: "name", typed: "agent-renamed", onService: "agent-server",
    tables: { "license.list_licenses": [LICENSE], "product.list_products": [PRODUCT] }, answers: {},
  },
  {
    screen: "users", list: "user.list_users", update: "user.update_user", record: USER,
    title: "Edit User", label: "Email *", member: "email", typed: "ann.typed@example.com", onService: "ann.server@example.com",
    tables: {}, answers: {},
  },
  {
    screen: "webhook-endpoints", list: "webhook_endpoint.list_webhook_endpoints",
    update: "webhook_endpoint.update_webhook_endpoint", record: ENDPOINT, title: "Edit Webhook Endpoint", item: "Edit",
    label: "Endpoint URL", member: "url", typed: "https://typed.example.com/in", onService: "https://server.example.com/in",
    tables: {}, answers: {},
  },
];

/** The window hidden and shown again, as the host does: the page fetches its lists again. */
function hideAndShowWindow(page) {
  return page.evaluate(() => {
    for (const state of ["hidden", "visible"]) {
      Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
      window.dispatchEvent(new Event("visibilitychange"));
    }
  });
}

async function openEditDialog(page, { record, member, title, item = title, label }) {
  await (await openRowMenu(page, record[member])).getByRole("menuitem", { name: item, exact: true }).click();
  const dialog = page.getByRole("dialog", { name: title });
  const field = dialog.getByLabel(label, { exact: true });
  await field.waitFor();
  return { dialog, field };
}

/** The value an update request carried for the record member; products and others send [id, changes]. */
const sentValue = ([, changes], member) => changes[member];

describe("edit forms", () => {
  for (const screen of SCREENS) {
    it(`${screen.screen}: keep what is typed while the list is fetched again, and start afresh when reopened`, async () => {
      const { list, update, record, member, typed, onService } = screen;
      const page = await harness.open(
        screenPath(screen.screen),
        withData({
          tables: { [list]: [record], ...screen.tables },
          answers: { [update]: { data: { ...record, [member]: typed } }, ...screen.answers },
        }),
      );
      await page.getByRole("cell", { name: record[member] }).first().waitFor();

      // Typed key by key into the field the dialog focuses, from the moment it has the focus (a
      // click would wait for the dialog to settle), so that anything taking the field over
      // meanwhile shows in its value.
      const { dialog, field } = await openEditDialog(page, screen);
      await page.waitForFunction((id) => document.activeElement?.id === id, await field.getAttribute("id"));
      await page.keyboard.press("ControlOrMeta+A");
      await page.keyboard.type(typed, { delay: 40 });

      const fetched = (await inputsOf(page, list)).length;
      await page.evaluate(
        ([path, rows]) => window.__FAKE_SHELL__.setTable(path, rows),
        [list, [{ ...record, [member]: onService }]],
      );
      await hideAndShowWindow(page);
      await waitForCalls(page, list, fetched + 1);
      // The rows behind the dialog are hidden from the accessibility tree, so they are found by text.
      await page.locator("tbody td", { hasText: onService }).first().waitFor({ state: "attached" });
      assert.equal(await field.inputValue(), typed);

      await dialog.getByRole("button", { name: screen.title.replace("Edit", "Update"), exact: true }).click();
      const [sent] = await waitForCalls(page, update);
      assert.equal(sentValue(sent, member), typed);
      await dialog.waitFor({ state: "detached" });

      const reopened = await openEditDialog(page, { ...screen, record: { ...record, [member]: onService } });
      assert.equal(await reopened.field.inputValue(), onService);
    });
  }
});
