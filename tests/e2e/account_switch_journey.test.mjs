import assert from "node:assert/strict";
import { test } from "node:test";

import { byText, containingText, launchApp, missingPrerequisite, startFakeKeygen, until } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

const switcherOf = (name) => `//button[.//*[normalize-space(text())='${name}']]`;
const switchItem = (name) => `//*[@role='menu'][@data-state='open']//*[@role='menuitem'][.//*[normalize-space(text())='${name}']]`;

/**
 * Starts a fake service for each account and the program, adds the accounts, makes the first
 * active and opens the dashboard; the test's end stops them all.
 */
async function withAccounts(t, accounts) {
  const fakes = {};
  for (const { name, account, token, flags } of accounts) fakes[name] = await startFakeKeygen({ token, account, flags });
  const app = await launchApp();
  t.after(async () => {
    await app.close();
    for (const fake of Object.values(fakes)) await fake.stop();
  });
  const { session } = app;
  await session.waitForShow();
  const ids = {};
  for (const { name, account, token } of accounts) {
    ids[name] = await session.addAccount({ name, account_id: account, token, domain: fakes[name].url });
  }
  const switched = await session.procedure({
    id: "switch",
    method: "mutation",
    params: { path: "settings.switch_account", input: { account_id: ids[accounts[0].name] } },
  });
  assert.equal(switched.payload.result.type, "response", JSON.stringify(switched));
  await session.navigate("app://localhost/");
  await session.waitForShow();
  await until("the dashboard", async () => (await session.execute("return location.pathname;")).startsWith("/dashboard"));
  return { session, ids, fakes };
}

const PRODUCT_FILTER = "//button[@aria-label='Filter by product']";
const policyRow = (name) => containingText(name, "tr");
const policyLists = async (fake) => (await fake.requests()).filter((line) => line.startsWith("GET ") && line.includes("/policies?"));

test("a filter set on one account's screen is neither sent to nor shown for another account", { skip }, async (t) => {
  const { session, ids, fakes } = await withAccounts(t, [
    { name: "First", account: "acct-first", token: "first-switch-token" },
    { name: "Second", account: "acct-second", token: "second-switch-token" },
  ]);
  const { First: first, Second: second } = fakes;
  const where = () => session.execute("return location.pathname;");
  await session.openPath(`/dashboard/${ids.First}/policies`);

  // On the first account: only the chosen product's policies, asked for by its id.
  await session.waitFor(policyRow("Floating seats"));
  await session.choose(PRODUCT_FILTER, "Render Server");
  await session.waitFor(policyRow("Floating seats"), false);
  await session.waitFor(policyRow("Double"));
  assert.ok((await policyLists(first)).some((line) => line.includes("product=prod-server")), "the filter reached the first service");

  // The second account's screen starts unfiltered, and no request to its service carries the filter.
  const switcher = "//button[.//*[normalize-space(text())='First']]";
  const secondItem = `//*[@role='menu'][@data-state='open']//*[@role='menuitem'][.//*[normalize-space(text())='Second']]`;
  await session.openMenu(switcher, secondItem);
  await session.click(secondItem);
  await until("the second account's policies", async () => (await where()) === `/dashboard/${ids.Second}/policies`);
  await session.waitFor(policyRow("Floating seats"));
  await session.waitFor(`${PRODUCT_FILTER}[normalize-space()='All Products']`);
  assert.equal(await session.isShown(byText("No policies match the filters")), false);
  const secondLists = await policyLists(second);
  assert.ok(secondLists.length > 0, "the second service was asked for its policies");
  assert.deepEqual(secondLists.filter((line) => line.includes("product=")), []);

  // Back on the first account the filter is gone as well: the state went with the switch.
  const firstItem = `//*[@role='menu'][@data-state='open']//*[@role='menuitem'][.//*[normalize-space(text())='First']]`;
  await session.openMenu("//button[.//*[normalize-space(text())='Second']]", firstItem);
  await session.click(firstItem);
  await until("the first account's policies", async () => (await where()) === `/dashboard/${ids.First}/policies`);
  await session.waitFor(policyRow("Floating seats"));
  await session.waitFor(`${PRODUCT_FILTER}[normalize-space()='All Products']`);
});

test("switching accounts while a licenses screen names its records sends none of the old account's ids", { skip }, async (t) => {
  // The first account is of real size: its policies and owners reach far beyond the first pages
  // of their lists, so the screen asks for many of them by id.
  const { session, ids, fakes } = await withAccounts(t, [
    { name: "Big", account: "acct-big", token: "first-size-token", flags: ["--licenses", "3000", "--policies", "600", "--users", "3000"] },
    { name: "Small", account: "acct-small", token: "second-size-token" },
  ]);
  const { Big: first, Small: second } = fakes;
  const where = () => session.execute("return location.pathname;");
  const firstIds = new Set();
  for (const kind of ["licenses", "policies", "users"]) for (const record of await first.records(kind)) firstIds.add(record.id);
  const foreign = async (fake) =>
    (await fake.requests()).filter((line) => line.split(/[/?&=\s]/).some((part) => firstIds.has(part)));

  for (let round = 0; round < 3; round += 1) {
    await session.openPath(`/dashboard/${ids.Big}/licenses`);
    await session.waitFor("//tbody/tr[td[2]]");
    // Deep in the list, where the names are looked up by id, then away while they load.
    await session.scrollUntilRows(600 * (round + 1));
    await session.openMenu(switcherOf("Big"), switchItem("Small"));
    await session.click(switchItem("Small"));
    await until("the small account's screen", async () => (await where()).startsWith(`/dashboard/${ids.Small}`));
    await session.waitFor(byText("All Licenses"));
    await session.waitFor(containingText("Studio seat", "td"));
    await session.openMenu(switcherOf("Small"), switchItem("Big"));
    await session.click(switchItem("Big"));
    await until("the big account's screen", async () => (await where()).startsWith(`/dashboard/${ids.Big}`));
  }
  assert.deepEqual(await foreign(second), []);
  assert.ok((await foreign(first)).length > 0, "the big account's service was asked for its own records");
});
