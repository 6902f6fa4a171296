import assert from "node:assert/strict";
import { test } from "node:test";

import { byText, containingText, launchApp, missingPrerequisite, startFakeKeygen, until } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

const PRODUCT_FILTER = "//button[@aria-label='Filter by product']";
const policyRow = (name) => containingText(name, "tr");
const policyLists = async (fake) => (await fake.requests()).filter((line) => line.startsWith("GET ") && line.includes("/policies?"));

test("a filter set on one account's screen is neither sent to nor shown for another account", { skip }, async (t) => {
  const first = await startFakeKeygen({ token: "first-switch-token", account: "acct-first" });
  const second = await startFakeKeygen({ token: "second-switch-token", account: "acct-second" });
  const app = await launchApp();
  t.after(async () => {
    await app.close();
    await first.stop();
    await second.stop();
  });
  const { session } = app;
  await session.waitForShow();
  const ids = {};
  for (const [name, account, token, fake] of [
    ["First", "acct-first", "first-switch-token", first],
    ["Second", "acct-second", "second-switch-token", second],
  ]) {
    ids[name] = await session.addAccount({ name, account_id: account, token, domain: fake.url });
  }
  const switched = await session.procedure({
    id: "switch",
    method: "mutation",
    params: { path: "settings.switch_account", input: { account_id: ids.First } },
  });
  assert.equal(switched.payload.result.type, "response", JSON.stringify(switched));
  await session.navigate("app://localhost/");
  await session.waitForShow();
  const where = () => session.execute("return location.pathname;");
  await until("the dashboard", async () => (await where()).startsWith("/dashboard"));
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
