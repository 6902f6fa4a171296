import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  bodyCells, inputsOf, recorded, screenPath, settle, useBrowser, waitForCalls, waitForToast, withData,
} from "./support/browserSuite.mjs";

// An account of real size: more policies and users than the service's largest page holds, and
// licenses that name the last of each.
const harness = useBrowser();

const STAMPS = { created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z" };
const PRODUCTS = [{ id: "prod-1", name: "Studio Pro", ...STAMPS }];
const POLICIES = Array.from({ length: 150 }, (_, index) => ({ id: `pol-${index + 1}`, name: `Policy ${index + 1}`, product_id: "prod-1", ...STAMPS }));
const user = (id, email) => ({ id, email, first_name: null, last_name: null, full_name: null, status: "ACTIVE", role: "user", permissions: null, metadata: null, ...STAMPS });
const USERS = Array.from({ length: 300 }, (_, index) => user(`user-${index + 1}`, `user${index + 1}@studio.example`));
const license = (n, policy, owner_id) => ({
  id: `lic-${n}`, key: `KEY-${n}`, name: `Seat ${n}`, expiry: null, status: "ACTIVE", uses: 0, max_machines: null, max_cores: null,
  max_uses: null, max_processes: null, max_users: null, protected: false, suspended: false, permissions: null, policy,
  metadata: null, account_id: "acc", product_id: "prod-1", group_id: null, owner_id,
});
const FAR = license(1, "pol-150", "user-300");
const NEAR = license(2, "pol-1", "user-1");
const LIST = "license.list_licenses";

const config = ({ licenses = [FAR, NEAR], users = USERS, answers = {} } = {}) =>
  withData({
    tables: { [LIST]: licenses, "product.list_products": PRODUCTS, "policy.list_policies": POLICIES, "user.list_users": users },
    answers,
  });

const pageNumbers = async (page, procedure) => (await inputsOf(page, procedure)).map((input) => input.page_number);

describe("an account with more policies and users than a page holds", () => {
  it("names the policy and owner of a license from beyond the first page, page by page rather than one by one", async () => {
    const page = await harness.open(screenPath("licenses"), config());
    await page.getByRole("cell", { name: "Policy 150" }).waitFor();
    await page.getByRole("cell", { name: "user300@studio.example" }).waitFor();
    assert.deepEqual((await bodyCells(page)).map((cells) => cells.slice(2, 5)), [
      ["Studio Pro", "Policy 150", "user300@studio.example"],
      ["Studio Pro", "Policy 1", "user1@studio.example"],
    ]);
    assert.deepEqual(await pageNumbers(page, "policy.list_policies"), [1, 2]);
    assert.deepEqual(await pageNumbers(page, "user.list_users"), [1, 2, 3]);
    assert.ok((await inputsOf(page, "user.list_users")).every((input) => input.page_size === 100), "pages of the service's largest size");
    assert.deepEqual(await inputsOf(page, "policy.get_policy"), []);
    assert.deepEqual(await inputsOf(page, "user.get_user"), []);
  });

  it("asks owners that no page holds by id, four at a time, each once", async () => {
    // Owners the user list does not hold (other roles): 30 of them, in rows of their own.
    const licenses = Array.from({ length: 30 }, (_, index) => license(index + 1, "pol-1", `admin-${index + 1}`));
    const page = await harness.open(screenPath("licenses"), config({ licenses, users: USERS.slice(0, 3), answers: { "user.get_user": { silent: true } } }));
    await page.getByRole("cell", { name: "Seat 1", exact: false }).first().waitFor();
    const asked = new Set();
    const looking = page.getByRole("cell", { name: "Loading...", exact: true });
    for (let answered = 0; answered === 0 || (await looking.count()) > 0; ) {
      await settle(page);
      const { requests } = await recorded(page);
      const byId = requests.filter((request) => request.params.path === "user.get_user");
      assert.ok(byId.length - answered <= 4, `${byId.length - answered} asked at once`);
      for (const request of byId.slice(answered)) {
        assert.ok(!asked.has(request.params.input), `${request.params.input} asked twice`);
        asked.add(request.params.input);
        await page.evaluate(
          ([id, owner]) => window.__FAKE_SHELL__.reply(id, { type: "response", data: { id: owner, email: `${owner}@studio.example` } }),
          [request.id, request.params.input],
        );
      }
      answered = byId.length;
    }
    // Only the owners of the rows drawn: the others are asked as they come into view.
    assert.ok(asked.size > 4 && asked.size <= 30, `${asked.size} owners asked`);
    await page.getByRole("cell", { name: "admin-1@studio.example" }).waitFor();
  });

  it("the license form reaches the last policy by scrolling its list and the last owner by typing", async () => {
    const created = license(3, "pol-150", "user-300");
    const page = await harness.open(screenPath("licenses"), config({ answers: { "license.create_license": { data: created } } }));
    await page.getByRole("cell", { name: "Policy 150" }).waitFor();
    await page.getByRole("button", { name: "Add License" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New License" });

    await dialog.getByLabel("Policy *").click();
    const policies = page.getByRole("listbox", { name: "Policies" });
    // The list grows as it is scrolled to its end, a page of 100 at a time, and draws only the
    // entries near its view.
    for (let loaded = 0; loaded < POLICIES.length; ) {
      await policies.evaluate((list) => (list.scrollTop = list.scrollHeight));
      await settle(page);
      loaded = Number(await policies.getByRole("option").last().getAttribute("aria-setsize"));
      assert.ok((await policies.getByRole("option").count()) <= 30, "only the entries near the view are drawn");
    }
    await policies.getByRole("option", { name: "Policy 150", exact: true }).click();
    assert.equal((await dialog.getByLabel("Policy *").textContent()).trim(), "Policy 150");

    // Typing narrows the list and loads on until what is typed is found.
    await dialog.getByLabel("Owner").click();
    await page.getByRole("searchbox", { name: "Search users" }).fill("user300@");
    const owners = page.getByRole("listbox", { name: "Users" });
    await owners.getByRole("option", { name: "user300@studio.example" }).waitFor();
    assert.equal(await owners.getByRole("option").count(), 1);
    await page.keyboard.press("Enter");
    assert.equal((await dialog.getByLabel("Owner").textContent()).trim(), "user300@studio.example");

    await dialog.getByRole("button", { name: "Create License" }).click();
    await waitForToast(page, "created successfully!");
    const [sent] = await inputsOf(page, "license.create_license");
    assert.equal(sent.policy, "pol-150");
    assert.equal(sent.owner, "user-300");
  });

  it("says how far it has looked while what is typed matches none of the users loaded so far", async () => {
    const pageOf = (number) => ({ data: USERS.slice((number - 1) * 100, number * 100) });
    const answers = { "user.list_users": [pageOf(1), { ...pageOf(2), delayMs: 1500 }, pageOf(3), { data: [] }] };
    const page = await harness.open(screenPath("licenses"), config({ licenses: [NEAR], answers }));
    await page.getByRole("cell", { name: "user1@studio.example" }).waitFor();
    await page.getByRole("button", { name: "Add License" }).click();
    await page.getByRole("dialog", { name: "Create New License" }).getByLabel("Owner").click();
    await page.getByRole("searchbox", { name: "Search users" }).fill("user300@");
    await page.getByText("No match among the first 100 users; loading more...").waitFor();
    await page.getByRole("listbox", { name: "Users" }).getByRole("option", { name: "user300@studio.example" }).waitFor();
    assert.equal(await page.getByText("loading more", { exact: false }).count(), 0);
  });

  it("the choice is a combobox that the keyboard opens, moves through, picks from and closes", async () => {
    const page = await harness.open(screenPath("licenses"), config());
    await page.getByRole("cell", { name: "Policy 150" }).waitFor();
    await page.getByRole("button", { name: "Add License" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New License" });
    // While its list is open the rest of the page is hidden from assistive technology: the choice
    // is found by its id then.
    await dialog.getByRole("combobox", { name: "Policy *" }).waitFor();
    const choice = page.locator("#license-policy");
    await choice.focus();
    // Typing on the closed choice opens it narrowed to what is typed.
    await page.keyboard.type("Policy 14");
    const list = page.getByRole("listbox", { name: "Policies" });
    await list.waitFor();
    assert.equal(await choice.getAttribute("aria-expanded"), "true");
    await waitForCalls(page, "policy.list_policies", 2);
    const search = page.getByRole("searchbox", { name: "Search policies" });
    assert.equal(await search.inputValue(), "Policy 14");
    assert.deepEqual(await list.getByRole("option").allTextContents(), ["Policy 14", ...Array.from({ length: 10 }, (_, n) => `Policy ${140 + n}`)]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    const active = await search.getAttribute("aria-activedescendant");
    assert.equal(await page.locator(`[id="${active}"]`).textContent(), "Policy 141");
    await page.keyboard.press("Enter");
    await list.waitFor({ state: "detached" });
    assert.equal((await choice.textContent()).trim(), "Policy 141");
    assert.equal(await choice.evaluate((element) => element === document.activeElement), true, "the focus goes back to the choice");
    // Escape closes the list and leaves the choice and its dialog as they were.
    await page.keyboard.press("ArrowDown");
    await list.waitFor();
    await page.keyboard.press("Escape");
    await list.waitFor({ state: "detached" });
    assert.equal(await dialog.isVisible(), true);
    assert.equal((await choice.textContent()).trim(), "Policy 141");
  });
});
