import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  bodyCells, failPending, inputsOf, loadedRows, openRowMenu, scrollTableToEnd, screenPath, settle, toastTexts, useBrowser, waitForCalls,
  waitForToast, waitForValue, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

// What the host answers a request the service refused for its rate limit; the wait is counted
// from the refusal, so that the hold does not depend on how long the page took to load.
const refusedFor = (context, seconds) => `${context}: Rate limit exceeded: the service allows the next request in ${seconds} seconds`;
// How the window says it, the moment in local time.
const HELD = /^Rate limit exceeded: the service allows the next request at [A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d{2} [AP]M$/;
const HOLD_S = 3;

const STAMPS = { created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z" };
const PRODUCTS = [{ id: "prod-1", name: "Studio Pro", code: null, distribution_strategy: "licensed", url: null, platforms: [], permissions: [], metadata: null, ...STAMPS }];
const policy = (id, name) => ({
  id, name, product_id: "prod-1", duration: null, strict: false, floating: false, protected: false, encrypted: false, max_machines: null,
  authentication_strategy: "Token", expiration_strategy: "RestrictAccess", overage_strategy: "NoOverage", transfer_strategy: "KeepPolicy",
  machine_leasing_strategy: "PerMachine", process_leasing_strategy: "PerMachine", metadata: null, ...STAMPS,
});
const user = (id, email) => ({ id, email, first_name: null, last_name: null, full_name: null, status: "active", role: "user", permissions: null, metadata: null, ...STAMPS });
const license = (n, policyId, owner_id) => ({
  id: `lic-${n}`, key: `KEY-${n}`, name: `Seat ${n}`, expiry: null, status: "ACTIVE", uses: 0, max_machines: null, max_cores: null,
  max_uses: null, max_processes: null, max_users: null, protected: false, suspended: false, permissions: null, policy: policyId,
  metadata: null, account_id: "acc", product_id: "prod-1", group_id: null, owner_id,
});

const statusText = (page) => page.getByRole("status", { name: "Service status" }).innerText().then((text) => text.trim());

describe("under the service's rate limit", () => {
  it("names not yet fetched read as still looked for, the window says the limit holds, then the names come once", async () => {
    // Both names lie beyond the loaded look-ups: each is asked for by id, and refused.
    const page = await harness.open(
      screenPath("licenses"),
      withData({
        tables: {
          "license.list_licenses": [license(1, "pol-1", "user-1"), license(2, "pol-far", "user-far")],
          "product.list_products": PRODUCTS,
          "policy.list_policies": [policy("pol-1", "Annual")],
          "user.list_users": [user("user-1", "ada@studio.example")],
        },
        answers: {
          "user.get_user": [{ silent: true }, { data: user("user-far", "far@studio.example") }],
          "policy.get_policy": [{ silent: true }, { data: policy("pol-far", "Farm Nodes") }],
        },
      }),
    );
    await page.getByText("ada@studio.example", { exact: true }).waitFor();
    await waitForCalls(page, "user.get_user");
    await waitForCalls(page, "policy.get_policy");
    await failPending(page, "user.get_user", 500, refusedFor("Failed to fetch user", HOLD_S));
    await failPending(page, "policy.get_policy", 500, refusedFor("Failed to fetch policy", HOLD_S));

    await waitForValue(() => statusText(page).then((text) => HELD.test(text)), true, "the window's rate-limit notice");
    const seat2 = async () => (await bodyCells(page)).find((cells) => cells[0].startsWith("Seat 2"));
    assert.deepEqual((await seat2()).slice(2, 5), ["Studio Pro", "Loading...", "Loading..."]);
    assert.equal(await page.getByRole("alert").count(), 0, "no failure is shown");

    await page.getByText("far@studio.example", { exact: true }).waitFor();
    await page.getByText("Farm Nodes", { exact: true }).waitFor();
    assert.equal(await statusText(page), "");
    await settle(page, 1000);
    assert.deepEqual(
      [await inputsOf(page, "user.get_user"), await inputsOf(page, "policy.get_policy"), (await inputsOf(page, "license.list_licenses")).length],
      [["user-far", "user-far"], ["pol-far", "pol-far"], 1],
    );
  });

  it("a page refused waits for the limit however far the table is scrolled, and is asked once more", async () => {
    const rows = Array.from({ length: 150 }, (_, index) => license(index + 1, "pol-1", "user-1"));
    const page = await harness.open(
      screenPath("licenses"),
      withData({
        tables: { "product.list_products": PRODUCTS, "policy.list_policies": [policy("pol-1", "Annual")], "user.list_users": [user("user-1", "ada@studio.example")] },
        answers: { "license.list_licenses": [{ data: rows.slice(0, 100) }, { silent: true }, { data: rows.slice(100) }] },
      }),
    );
    await page.getByText("Seat 1", { exact: true }).waitFor();
    await scrollTableToEnd(page);
    await waitForCalls(page, "license.list_licenses", 2);
    await failPending(page, "license.list_licenses", 500, refusedFor("Failed to fetch licenses", HOLD_S));
    await waitForValue(() => statusText(page).then((text) => HELD.test(text)), true, "the window's rate-limit notice");
    for (let round = 0; round < 5; round += 1) {
      await scrollTableToEnd(page);
      await settle(page, 100);
    }
    assert.equal((await inputsOf(page, "license.list_licenses")).length, 2, "nothing is asked while the limit holds");

    await waitForValue(() => loadedRows(page), 150, "the rows of both pages");
    assert.deepEqual((await inputsOf(page, "license.list_licenses")).map((input) => input.page_number), [1, 2, 2]);
    assert.equal(await statusText(page), "");
    assert.equal(await page.getByRole("alert").count(), 0);
  });

  it("a change asked for while the limit holds is refused at once, with when to try again, and never sent", async () => {
    const page = await harness.open(
      screenPath("licenses"),
      withData({
        tables: {
          "license.list_licenses": [license(1, "pol-1", "user-far")],
          "product.list_products": PRODUCTS,
          "policy.list_policies": [policy("pol-1", "Annual")],
          "user.list_users": [user("user-1", "ada@studio.example")],
        },
        answers: { "user.get_user": [{ silent: true }, { data: user("user-far", "far@studio.example") }] },
      }),
    );
    await page.getByText("Seat 1", { exact: true }).waitFor();
    await waitForCalls(page, "user.get_user");
    await failPending(page, "user.get_user", 500, refusedFor("Failed to fetch user", HOLD_S));
    await waitForValue(() => statusText(page).then((text) => HELD.test(text)), true, "the window's rate-limit notice");

    await (await openRowMenu(page, "Seat 1")).getByRole("menuitem", { name: "Suspend" }).click();
    // The row action's toast says the host's text of a refusal, here the hold's.
    await waitForToast(page, "Rate limit exceeded");
    assert.match((await toastTexts(page)).join(""), new RegExp(HELD.source.slice(1, -1)));
    await page.getByText("far@studio.example", { exact: true }).waitFor();
    await settle(page, 500);
    assert.deepEqual(await inputsOf(page, "license.suspend_license"), []);
  });
});
