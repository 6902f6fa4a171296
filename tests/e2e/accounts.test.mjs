import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";

import {
  byText,
  launchApp,
  launchWithAccount,
  missingPrerequisite,
  privateFolders,
  removeFolders,
  startFakeKeygen,
  until,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

const button = (text) => byText(text, "button");
async function activeIs(session, name) {
  await until(`${name} to be the active account`, async () => {
    const active = await session.procedure({ id: "active", method: "query", params: { path: "settings.get_active_account" } });
    return active.payload.result.data?.name === name;
  });
}

test("accounts are added, switched and removed, and survive a restart encrypted", { skip }, async (t) => {
  const first = await startFakeKeygen({ token: "first-token-5f1c", account: "acct-first" });
  const second = await startFakeKeygen({ token: "second-token-9a2e", account: "acct-second" });
  const folders = await privateFolders();
  t.after(async () => {
    await first.stop();
    await second.stop();
    await removeFolders(folders);
  });

  let app = await launchApp({ folders });
  try {
    const { session } = app;
    await session.waitForShow();
    await session.click(button("Connect Your First Account"));
    await session.fillAccountDialog({ name: "Primary", account: "acct-first", token: "first-token-5f1c", url: first.url });
    await session.waitFor(byText("Dashboard"));
    await activeIs(session, "Primary");

    await session.click(button("Add Account"));
    await session.fillAccountDialog({ name: "Secondary", account: "acct-second", token: "second-token-9a2e", url: second.url });
    await until("the second account", async () => {
      const list = await session.procedure({ id: "list", method: "query", params: { path: "settings.get_accounts" } });
      return list.payload.result.data.length === 2;
    });

    // The switcher names the active account; choosing the other one makes it active.
    const accounts = await session.procedure({ id: "accounts", method: "query", params: { path: "settings.get_active_account" } });
    const active = accounts.payload.result.data.name;
    const other = active === "Primary" ? "Secondary" : "Primary";
    const otherItem = `//*[@role='menu'][@data-state='open']//*[@role='menuitem'][.//*[normalize-space(text())='${other}']]`;
    await session.openMenu(`//button[.//*[normalize-space(text())='${active}']]`, otherItem);
    await session.click(otherItem);
    await activeIs(session, other);
    const switched = await session.procedure({ id: "switched", method: "query", params: { path: "settings.get_active_account" } });
    assert.equal(switched.payload.result.data.name, other);

    // Remove the active one from the settings page.
    await session.click(`//a[normalize-space()='Settings']`);
    await session.click(button("Delete Account"));
    await session.click(`//*[@role='alertdialog']${button("Delete Account")}`);
    await until("the removal", async () => {
      const list = await session.procedure({ id: "list", method: "query", params: { path: "settings.get_accounts" } });
      return list.payload.result.data.length === 1;
    });
    const left = await session.procedure({ id: "left", method: "query", params: { path: "settings.get_accounts" } });
    assert.deepEqual(left.payload.result.data.map((a) => a.name), [active]);
    for (const record of left.payload.result.data) assert.equal(record.token, "");
  } finally {
    await app.close();
  }

  const file = await readFile(path.join(folders.XDG_DATA_HOME, "studio.velmoray.quorlan", "settings.dat"), "latin1");
  assert.equal(file.includes("first-token-5f1c"), false);
  assert.equal(file.includes("second-token-9a2e"), false);

  app = await launchApp({ folders });
  try {
    await app.session.waitForShow();
    const after = await app.session.procedure({ id: "after", method: "query", params: { path: "settings.get_accounts" } });
    assert.equal(after.payload.result.data.length, 1);
    await activeIs(app.session, after.payload.result.data[0].name);
  } finally {
    await app.close();
  }
});

test("an account whose token the service refuses says so on its screens", { skip }, async (t) => {
  const app = await launchWithAccount("licenses", { token: "not-the-account-token" });
  t.after(() => app.close());
  const { session } = app;
  const refused = "The account's API token was refused (TOKEN_INVALID): You must be authenticated to complete the request";

  await session.waitFor(byText("Failed to load licenses"));
  await session.waitFor(byText(`Failed to fetch licenses: ${refused}`));
  await session.click(`//a[normalize-space()='Users']`);
  await session.waitFor(byText("Failed to load users"));
  await session.waitFor(byText(`Failed to fetch users: ${refused}`));
});
