import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerPending, bodyCells, choose, consoleTexts, headerTexts, inputsOf, loadedRows, menuEntries, openRowMenu,
  screenPath, scrollTableToEnd, scrollUntilRows, settle, toastDescription, trackedEvents, useBrowser, waitForCalls, waitForToast, waitForValue, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "machine.list_machines";
const NO_FILTERS = {
  license: null, user: null, platform: null, name: null, hostname: null, ip: null,
  fingerprint: null, metadata: null, product: null, owner: null, group: null,
};
const pageInput = (page, extra = {}) => ({ limit: 100, page_size: 100, page_number: page, ...NO_FILTERS, ...extra });

function machine(n, extra = {}) {
  const id = `${String(n).padStart(8, "0")}-aaaa-4bbb-8ccc-000000000000`;
  return {
    id,
    fingerprint: `fp-${n}`,
    name: `agent-${n}`,
    platform: null,
    hostname: null,
    ip: null,
    cores: null,
    metadata: null,
    require_heartbeat: false,
    heartbeat_status: "ALIVE",
    heartbeat_duration: null,
    created: "2026-01-05T10:00:00+00:00",
    updated: "2026-01-06T10:00:00+00:00",
    ...extra,
  };
}

const LICENSES = [
  { id: "11112222-0000-4000-8000-000000000001", name: "Team licence" },
  { id: "33334444-0000-4000-8000-000000000002", name: null },
];
const PRODUCTS = [{ id: "prod-1", name: "Studio" }, { id: "prod-2", name: "Render" }];

const open = (config) => harness.open(screenPath("machines"), config);
const withMachines = (rows, answers = {}) =>
  withData({
    tables: { [LIST]: rows },
    answers: { "product.list_products": { data: PRODUCTS }, "license.list_licenses": { data: LICENSES }, ...answers },
  });

describe("machines list", () => {
  it("shows the skeleton while the first page loads and the empty state for no machines", async () => {
    const loading = await open(withMachines([], { [LIST]: { silent: true } }));
    await loading.getByTestId("list-skeleton").waitFor();
    assert.equal(await loading.getByRole("heading", { name: "Machines" }).count(), 1);

    const empty = await open(withMachines([]));
    await empty.getByText("No machines found").waitFor();
    await empty.getByText("No machines have been activated yet.", { exact: false }).waitFor();
  });

  it("shows each column's reading of the record", async () => {
    const rows = [
      machine(1, { name: "", hostname: "", platform: "linux/amd64", cores: 8, heartbeat_status: "", require_heartbeat: true }),
      machine(2, { name: null, hostname: "db.local", platform: "freebsd", cores: 0, heartbeat_status: "dead" }),
      machine(3, { platform: "Windows/x64", heartbeat_status: "weird" }),
    ];
    const page = await open(withMachines(rows));
    await page.locator("tbody tr").nth(2).waitFor();
    assert.deepEqual(await headerTexts(page), ["Machine", "Status", "Platform", "Cores", "Created"]);
    const created = "Jan 5, 2026";
    assert.deepEqual(await bodyCells(page), [
      ["Machine 00000001 fp-1", "Not Started Heartbeat", "linux/amd64", "8", created, ""],
      ["db.local fp-2", "Dead", "freebsd", "—", created, ""],
      ["agent-3 fp-3", "Weird", "Windows/x64", "—", created, ""],
    ]);
    const icons = await page.locator("tbody [data-platform-icon]").evaluateAll((nodes) => nodes.map((node) => node.getAttribute("class")));
    assert.match(icons[0], /laptop/);
    assert.match(icons[1], /package/);
    assert.match(icons[2], /monitor/);
    assert.equal(await page.locator("th[aria-sort], th[tabindex]").count(), 0);
  });

  it("fetches page after page as the sentinel comes into view, with the exact inputs", async () => {
    const rows = Array.from({ length: 225 }, (_, index) => machine(index + 1));
    const page = await open(withMachines(rows));
    await page.locator("tbody tr").first().waitFor();
    await scrollUntilRows(page, 225);
    await waitForCalls(page, LIST, 3);
    await scrollTableToEnd(page);
    await page.getByText("agent-225", { exact: true }).waitFor();
    await settle(page);
    assert.deepEqual(await inputsOf(page, LIST), [pageInput(1), pageInput(2), pageInput(3)]);
    assert.equal(await loadedRows(page), 225);
  });

  it("narrows the list to a product, counts the filter and clears it", async () => {
    const page = await open(withMachines([machine(1)]));
    await page.getByText("agent-1", { exact: true }).waitFor();
    await choose(page, "Filter by product", "Render");
    await page.getByText("1 filter", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Clear filters" }).click();
    await page.getByText("All Products", { exact: true }).waitFor();
    assert.equal(await page.getByText("1 filter", { exact: true }).count(), 0);
    const inputs = await inputsOf(page, LIST);
    assert.deepEqual(inputs.slice(-2), [pageInput(1, { product: "prod-2" }), pageInput(1)]);
  });

  it("offers Reset Heartbeat only for machines that require one", async () => {
    const page = await open(withMachines([machine(1, { require_heartbeat: true }), machine(2)]));
    await page.getByText("agent-2", { exact: true }).waitFor();
    const expected = (reset) => ["--", "View Details", "Edit Machine", ...(reset ? ["Reset Heartbeat"] : []), "--", "Deactivate"];
    assert.deepEqual(await menuEntries(await openRowMenu(page, "agent-1")), expected(true));
    await page.keyboard.press("Escape");
    assert.deepEqual(await menuEntries(await openRowMenu(page, "agent-2")), expected(false));
  });
});

describe("machine forms", () => {
  it("refuses bad entries with their messages and accepts the edge cases", async () => {
    const page = await open(withMachines([]));
    await page.getByRole("button", { name: "Add Machine" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Create Machine" }).click();
    await dialog.getByText("License is required").waitFor();
    await dialog.getByText("Fingerprint is required").waitFor();
    for (const [label, text, message] of [
      ["IP Address", "256.1.1.1", "Must be a valid IP address"],
      ["IP Address", "1.2.3", "Must be a valid IP address"],
      ["CPU Cores", "0", "Cores must be a positive integer"],
      ["Metadata", "{", "Must be valid JSON"],
    ]) {
      await dialog.getByLabel(label).fill(text);
      await dialog.getByText(message).waitFor();
    }
    for (const [label, text] of [["IP Address", "010.0.0.1"], ["CPU Cores", "4"], ["Metadata", "[1, 2]"]]) {
      await dialog.getByLabel(label).fill(text);
    }
    await waitForValue(() => dialog.getByRole("alert").count(), 2, "the number of alerts");
  });

  it("creates a machine under the chosen licence with the exact input, toast, event and refetch", async () => {
    const created = machine(9, { id: "abcdef12-0000-4000-8000-000000000009", name: null });
    const page = await open(withMachines([machine(1)], { "machine.create_machine": { data: created } }));
    await page.getByText("agent-1", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Add Machine" }).click();
    const dialog = page.getByRole("dialog");
    await choose(page, "License *", "License 33334444", dialog);
    await dialog.getByLabel("Fingerprint *").fill("fp-new");
    await dialog.getByLabel("Hostname").fill("ci.local");
    await dialog.getByLabel("IP Address").fill("   ");
    await dialog.getByLabel("Metadata").fill('{"rack": 7}');
    await dialog.getByRole("button", { name: "Create Machine" }).click();
    await waitForToast(page, 'Machine "abcdef12" created successfully!');
    assert.deepEqual(await inputsOf(page, "machine.create_machine"), [
      {
        fingerprint: "fp-new",
        name: null,
        platform: null,
        hostname: "ci.local",
        ip: "   ",
        cores: null,
        metadata: { rack: 7 },
        license_id: LICENSES[1].id,
      },
    ]);
    assert.deepEqual(await trackedEvents(page), ["Machine Created"]);
    assert.equal((await inputsOf(page, LIST)).length, 2);
    await dialog.waitFor({ state: "detached" });
  });

  it("keeps the dialog and the entries with the host's message when the creation fails", async () => {
    const page = await open(
      withMachines([], {
        "machine.create_machine": { error: { code: 422, message: "Failed to create machine: fingerprint has already been taken" } },
      }),
    );
    await page.getByText("No machines found").waitFor();
    await page.getByRole("button", { name: "Add Machine" }).click();
    const dialog = page.getByRole("dialog");
    await choose(page, "License *", "Team licence", dialog);
    await dialog.getByLabel("Fingerprint *").fill("fp-dup");
    await dialog.getByRole("button", { name: "Create Machine" }).click();
    await dialog.getByText("Failed to create machine: fingerprint has already been taken").waitFor();
    assert.equal(await dialog.getByLabel("Fingerprint *").inputValue(), "fp-dup");
    assert.deepEqual(await trackedEvents(page), []);
    assert.ok((await consoleTexts(page, "error")).some((text) => text.startsWith("Machine creation failed:")));
  });

  it("starts the edit form from the record and sends every field", async () => {
    const record = machine(4, { name: "", hostname: "edge.local", platform: "linux", ip: "10.1.1.4", cores: 0, metadata: { a: 1 } });
    const page = await open(withMachines([record], { "machine.update_machine": { data: { ...record, name: "edge" } } }));
    await page.getByText("edge.local", { exact: true }).first().waitFor();
    await (await openRowMenu(page, "edge.local")).getByRole("menuitem", { name: "Edit Machine" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("edge.local").first().waitFor();
    assert.equal(await dialog.getByLabel("Fingerprint *").count(), 0);
    const values = {};
    for (const label of ["Name", "Platform", "Hostname", "IP Address", "CPU Cores", "Metadata"]) {
      values[label] = await dialog.getByLabel(label, { exact: true }).inputValue();
    }
    assert.deepEqual(values, {
      Name: "", Platform: "linux", Hostname: "edge.local", "IP Address": "10.1.1.4", "CPU Cores": "", Metadata: '{\n  "a": 1\n}',
    });
    await dialog.getByLabel("Name", { exact: true }).fill("edge");
    await dialog.getByRole("button", { name: "Update Machine" }).click();
    await waitForToast(page, 'Machine "edge" updated successfully!');
    assert.deepEqual(await inputsOf(page, "machine.update_machine"), [
      [record.id, { name: "edge", platform: "linux", hostname: "edge.local", ip: "10.1.1.4", cores: null, metadata: { a: 1 } }],
    ]);
    assert.deepEqual(await trackedEvents(page), ["Machine Updated"]);
  });
});

describe("machine actions", () => {
  it("deactivates after the target is typed: the trimmed name, else the short id, never the hostname", async () => {
    for (const [record, target, wrong] of [
      [machine(1, { name: "  spaced  " }), "spaced", "  spaced"],
      [machine(2, { name: "", hostname: "box.local" }), "00000002", "box.local"],
    ]) {
      const page = await open(withMachines([record], { "machine.deactivate_machine": { data: null } }));
      await page.locator("tbody tr").first().waitFor();
      await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "Deactivate" }).click();
      const dialog = page.getByRole("dialog");
      const confirm = dialog.getByRole("button", { name: "Yes, Deactivate Machine" });
      const box = dialog.locator("#confirmation");
      assert.equal(await box.getAttribute("placeholder"), target);
      assert.equal(await confirm.isDisabled(), true);
      await box.fill(wrong === "  spaced" ? "Spaced" : wrong);
      assert.equal(await confirm.isDisabled(), true);
      await box.fill(` ${target} `);
      await confirm.click();
      await waitForToast(page, "Machine deactivated successfully");
      assert.deepEqual(await inputsOf(page, "machine.deactivate_machine"), [record.id]);
      assert.deepEqual(await trackedEvents(page), ["Machine Deactivated"]);
    }
  });

  it("shows the fixed title over the host's reason when the deactivation is refused, and stays open", async () => {
    const page = await open(
      withMachines([machine(1)], { "machine.deactivate_machine": { error: { code: 404, message: "Failed to deactivate machine: gone" } } }),
    );
    await page.getByText("agent-1", { exact: true }).waitFor();
    await (await openRowMenu(page, "agent-1")).getByRole("menuitem", { name: "Deactivate" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.locator("#confirmation").fill("agent-1");
    await dialog.getByRole("button", { name: "Yes, Deactivate Machine" }).click();
    assert.equal(await toastDescription(page, "Failed to deactivate machine"), "Failed to deactivate machine: gone");
    assert.equal(await dialog.locator("#confirmation").inputValue(), "agent-1");
  });

  it("resets the heartbeat once however often it is clicked, and shows a failure in the dialog", async () => {
    const record = machine(1, { require_heartbeat: true, heartbeat_status: "NOT_STARTED", heartbeat_duration: 600 });
    const page = await open(
      withMachines([record], {
        "machine.reset_machine_heartbeat": [
          { error: { code: 422, message: "Failed to reset machine heartbeat: not required" } },
          { silent: true },
        ],
      }),
    );
    await page.getByText("agent-1", { exact: true }).waitFor();
    await (await openRowMenu(page, "agent-1")).getByRole("menuitem", { name: "Reset Heartbeat" }).click();
    const dialog = page.getByRole("dialog");
    // The status reads as the table's badge does.
    await dialog.getByText("Not Started", { exact: true }).waitFor();
    await dialog.getByText("600 seconds").waitFor();
    await dialog.getByRole("button", { name: "Reset Heartbeat" }).click();
    await dialog.getByText("Failed to reset machine heartbeat: not required").waitFor();
    await dialog.getByRole("button", { name: "Reset Heartbeat" }).click();
    await dialog.getByRole("button", { name: "Resetting..." }).waitFor();
    assert.equal(await dialog.getByRole("button", { name: "Resetting..." }).isDisabled(), true);
    assert.equal(await dialog.getByRole("button", { name: "Cancel" }).isDisabled(), true);
    await answerPending(page, "machine.reset_machine_heartbeat", record);
    await waitForToast(page, 'Heartbeat reset successfully for "agent-1"');
    assert.equal((await inputsOf(page, "machine.reset_machine_heartbeat")).length, 2);
    assert.deepEqual(await trackedEvents(page), ["Machine Heartbeat Reset"]);
  });

  it("shows the details with the statuses as received and copies the id", async () => {
    const record = machine(1, { name: null, hostname: "h", heartbeat_status: "", ip: "10.0.0.1", metadata: { rack: "b" } });
    const page = await open(withMachines([record]));
    await page.locator("tbody tr").first().waitFor();
    await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("Machine Details").waitFor();
    await dialog.getByText("Unknown", { exact: true }).waitFor();
    await dialog.getByText('"rack": "b"', { exact: false }).waitFor();
    await dialog.getByRole("button", { name: "Copy Machine ID" }).click();
    await waitForToast(page, "Machine ID copied to clipboard");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), record.id);
  });
});
