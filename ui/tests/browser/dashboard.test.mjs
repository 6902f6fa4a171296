import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  ACCOUNT_A, ACCOUNT_B, procedureCalls, recorded, settle, toastDescription, trackedEvents, useBrowser,
  waitForLog, waitForValue,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const TWO_ACCOUNTS = { accounts: [ACCOUNT_B, ACCOUNT_A], activeId: ACCOUNT_A.id };
const home = (account) => `/dashboard/${account.id}`;
const pathOf = (page) => new URL(page.url()).pathname;
/** Waits until the page has written an error line to the console that starts with `start`. */
const waitForConsoleError = (page, start) =>
  waitForValue(
    () => page.consoleLines.some((line) => line.type === "error" && line.text.startsWith(start)),
    true,
    `an error line starting with ${JSON.stringify(start)}`,
  );

async function waitForPath(page, path) {
  await page.waitForURL((url) => url.pathname === path);
}

describe("routes and guard", () => {
  for (const [name, start, landing] of [
    ["the root leads to the active home", "/", home(ACCOUNT_A)],
    ["a service account id instead of a record id leads to the active home", `/dashboard/${ACCOUNT_A.account_id}`, home(ACCOUNT_A)],
    ["an unknown page below the active account leads to its home", `${home(ACCOUNT_A)}/nothing-here`, home(ACCOUNT_A)],
    ["the bare dashboard path leads to the active home", "/dashboard", home(ACCOUNT_A)],
  ]) {
    it(name, async () => {
      const page = await harness.open(start, TWO_ACCOUNTS);
      await waitForPath(page, landing);
      await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    });
  }

  it("shows a non-active account's segment in the links while the switcher shows the active account", async () => {
    const page = await harness.open(`${home(ACCOUNT_B)}/settings`, TWO_ACCOUNTS);
    await page.getByRole("heading", { name: "Settings" }).waitFor();
    assert.equal(await page.getByRole("link", { name: "Products" }).getAttribute("href"), `${home(ACCOUNT_B)}/products`);
    await page.getByRole("button", { name: /switch account$/ }).getByText(ACCOUNT_A.name).waitFor();
    await page.getByText(ACCOUNT_A.account_id, { exact: true }).first().waitFor();
  });

  it("chooses the first account by name when none is active, once", async () => {
    const page = await harness.open("/", { accounts: [ACCOUNT_B, ACCOUNT_A], activeId: null });
    await waitForPath(page, home(ACCOUNT_A));
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    const switches = (await procedureCalls(page)).filter(([, path]) => path === "settings.switch_account");
    assert.deepEqual(switches, [["mutation", "settings.switch_account", { account_id: ACCOUNT_A.id }]]);
    assert.deepEqual(await trackedEvents(page), ["Account Switched"]);
  });

  it("stays on the welcome screen without retrying when the host refuses the automatic switch", async () => {
    const page = await harness.open("/", {
      accounts: [ACCOUNT_A],
      activeId: null,
      answers: { "settings.switch_account": { error: { code: 500, message: "Failed to save settings" } } },
    });
    await waitForLog(page, (log) => log.requests.some((request) => request.params.path === "settings.switch_account"), "switch");
    await page.getByRole("heading", { name: "Welcome to Quorlan" }).waitFor();
    // The refusal is handled once it is written to the console; a retry would follow it.
    await waitForConsoleError(page, "");
    await settle(page);
    const switches = (await procedureCalls(page)).filter(([, path]) => path === "settings.switch_account");
    assert.equal(switches.length, 1);
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("settings file notice", () => {
  it("tells above every screen of an account that no change can be saved, until dismissed", async () => {
    const notice = { message: "The settings folder cannot be written (/data: Permission denied).", file: "/data/settings.dat", unwritable: true };
    const page = await harness.open(home(ACCOUNT_A), { ...TWO_ACCOUNTS, answers: { "settings.get_store_notice": { data: notice } } });
    const alert = page.getByRole("alert").filter({ hasText: "Changes to your accounts cannot be saved" });
    await alert.getByText(notice.message).waitFor();
    await alert.getByText("Settings file: /data/settings.dat").waitFor();
    await page.getByRole("link", { name: "Settings" }).click();
    await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
    await alert.waitFor();
    await alert.getByRole("button", { name: "Dismiss" }).click();
    await alert.waitFor({ state: "detached" });
  });
});

/** The sidebar's width as drawn now. */
const sidebarWidth = (page) => () =>
  page.locator("[data-slot=sidebar] > div").first().evaluate((element) => element.getBoundingClientRect().width);

describe("screen switches", () => {
  const PAGES = ["products", "policies", "licenses", "machines", "users", "webhook-endpoints", "webhook-events", "settings"];

  it("never reload the page, by click() or Enter at a fast pace, also while the engine refuses history writes", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS);
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    // As the web engine does past 100 history writes in 10 seconds: it throws.
    await page.evaluate(() => {
      window.__refuseHistoryWrites = true;
      let writes = 0;
      for (const name of ["pushState", "replaceState"]) {
        const write = window.History.prototype[name];
        window.History.prototype[name] = function (...args) {
          if (window.__refuseHistoryWrites && ++writes > 100) {
            throw new window.DOMException(`Attempt to use history.${name}() more than 100 times per 10 seconds`, "SecurityError");
          }
          return write.apply(this, args);
        };
      }
    });
    const origin = await page.evaluate(() => window.performance.timeOrigin);
    const switches = 150;
    for (let turn = 0; turn < switches; turn++) {
      const link = page.locator(`[data-slot=sidebar] a[href$="/${PAGES[turn % PAGES.length]}"]`);
      if (turn % 2) {
        await link.evaluate((anchor) => anchor.click());
      } else {
        await link.focus();
        await page.keyboard.press("Enter");
      }
    }
    const last = PAGES[(switches - 1) % PAGES.length];
    assert.equal(await page.evaluate(() => window.performance.timeOrigin), origin, "the page was loaded again");
    await page.getByRole("heading", { level: 1, name: "Webhook Endpoints" }).waitFor();
    // Once the engine takes writes again, the address follows the screen shown.
    await page.evaluate(() => (window.__refuseHistoryWrites = false));
    await waitForPath(page, `${home(ACCOUNT_A)}/${last}`);
    assert.equal(await page.evaluate(() => window.performance.timeOrigin), origin);
  });
});

describe("sidebar", () => {
  it("lists the three groups with their pages and marks only the current page", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/licenses`, {
      ...TWO_ACCOUNTS,
      answers: { "license.list_licenses": { silent: true } },
    });
    await page.getByRole("heading", { name: "Licenses" }).waitFor();
    const links = await page.locator("[data-slot=sidebar] a").evaluateAll((anchors) =>
      anchors.map((anchor) => [anchor.textContent, anchor.getAttribute("href"), anchor.dataset.active]),
    );
    const below = (path) => `${home(ACCOUNT_A)}/${path}`;
    assert.deepEqual(links, [
      ["Products", below("products"), "false"],
      ["Policies", below("policies"), "false"],
      ["Licenses", below("licenses"), "true"],
      ["Machines", below("machines"), "false"],
      ["Users", below("users"), "false"],
      ["Endpoints", below("webhook-endpoints"), "false"],
      ["Events", below("webhook-events"), "false"],
      ["Settings", below("settings"), "false"],
    ]);
    const labels = await page.locator("[data-slot=sidebar] .uppercase").allInnerTexts();
    assert.deepEqual(labels, ["LICENSING", "WEBHOOKS", "ACCOUNT"]);
  });

  it("toggles with Ctrl+B, not with Ctrl+Shift+B, and writes the cookie each time", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS);
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    const width = sidebarWidth(page);
    assert.equal(await width(), 208);
    await page.keyboard.press("Control+b");
    await waitForValue(width, 72, "the sidebar's width");
    assert.match(await page.evaluate(() => document.cookie), /sidebar_state=false/);
    await page.keyboard.press("Control+Shift+B");
    // A change would have started to move the edge by then.
    await settle(page);
    assert.equal(await width(), 72);
    await page.getByRole("button", { name: "Toggle Sidebar" }).first().click();
    await waitForValue(width, 208, "the sidebar's width");
    assert.match(await page.evaluate(() => document.cookie), /sidebar_state=true/);
  });

  it("stays collapsed on a narrow window until it is widened, then shows the last choice", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS, { width: 900, height: 700 });
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    const width = sidebarWidth(page);
    await waitForValue(width, 72, "the sidebar's width");
    await page.getByRole("button", { name: /switch account$/ }).getByText("A", { exact: true }).waitFor();
    await page.keyboard.press("Control+b");
    await settle(page);
    assert.equal(await width(), 72);
    await page.setViewportSize({ width: 1280, height: 700 });
    await page.waitForFunction(() => window.innerWidth === 1280);
    await settle(page);
    assert.equal(await width(), 72);
    await page.keyboard.press("Control+b");
    await waitForValue(width, 208, "the sidebar's width");
  });

  it("marks the header as the window's drag region", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS);
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    assert.equal(await page.locator("[data-shell-drag-region=true]").count(), 1);
  });

  it("switches accounts from the menu and stays on the same page of the new account", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/licenses`, {
      ...TWO_ACCOUNTS,
      answers: { "license.list_licenses": { silent: true } },
    });
    await page.getByRole("heading", { name: "Licenses" }).waitFor();
    await page.getByRole("button", { name: /switch account$/ }).click();
    const menu = page.getByRole("menu");
    await menu.waitFor();
    const items = await menu.getByRole("menuitem").allInnerTexts();
    assert.deepEqual(items.map((text) => text.replace(/\s+/g, " ").trim()), [
      `${ACCOUNT_A.name} ${ACCOUNT_A.account_id}`,
      `${ACCOUNT_B.name} ${ACCOUNT_B.account_id}`,
      "Add Account",
    ]);
    await menu.getByText("Accounts", { exact: true }).waitFor();
    const before = (await recorded(page)).requests.length;
    await menu.getByRole("menuitem", { name: new RegExp(ACCOUNT_B.name) }).click();
    await waitForPath(page, `${home(ACCOUNT_B)}/licenses`);
    await page.getByRole("button", { name: /switch account$/ }).getByText(ACCOUNT_B.name).waitFor();
    const after = (await recorded(page)).requests.slice(before).map((request) => [request.params.path, request.params.input]);
    assert.deepEqual(after.slice(0, 3), [
      ["settings.switch_account", { account_id: ACCOUNT_B.id }],
      ["settings.get_active_account", undefined],
      ["settings.get_accounts", undefined],
    ]);
    assert.deepEqual(await trackedEvents(page), ["Account Switched"]);
  });

  it("completes a switch whose usage event the host refuses", async () => {
    const page = await harness.open(home(ACCOUNT_A), { ...TWO_ACCOUNTS, refuse: ["plugin:mixpanel|track"] });
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    await page.getByRole("button", { name: /switch account$/ }).click();
    await page.getByRole("menuitem", { name: new RegExp(ACCOUNT_B.name) }).click();
    await waitForPath(page, home(ACCOUNT_B));
    await page.getByRole("button", { name: /switch account$/ }).getByText(ACCOUNT_B.name).waitFor();
    assert.ok(page.consoleLines.some((line) => line.type === "pageerror" && line.text.includes("not allowed by ACL")));
  });

  it("leaves path and account as they were when the switch fails", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/users`, {
      ...TWO_ACCOUNTS,
      answers: {
        "settings.switch_account": { error: { code: 404, message: "Account with id 'x' not found" } },
        "user.list_users": { data: [] },
      },
    });
    await page.getByText("No users found").waitFor();
    await page.getByRole("button", { name: /switch account$/ }).click();
    await page.getByRole("menuitem", { name: new RegExp(ACCOUNT_B.name) }).click();
    await waitForLog(page, (log) => log.requests.some((request) => request.params.path === "settings.switch_account"), "switch");
    await waitForConsoleError(page, "Failed to switch account:");
    await settle(page);
    assert.equal(pathOf(page), `${home(ACCOUNT_A)}/users`);
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("home", () => {
  it("offers the two shortcuts and the add entry", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS);
    await page.getByText("Welcome to your Keygen management dashboard.").waitFor();
    await page.getByText("Quick Actions:").waitFor();
    await page.getByRole("button", { name: "Licenses View licenses" }).click();
    await waitForPath(page, `${home(ACCOUNT_A)}/licenses`);
    await page.goBack();
    await page.getByRole("button", { name: "Products Manage products" }).click();
    await waitForPath(page, `${home(ACCOUNT_A)}/products`);
  });

  it("adds another account without changing the active one", async () => {
    const page = await harness.open(home(ACCOUNT_A), TWO_ACCOUNTS);
    await page.getByRole("button", { name: "Add Account" }).click();
    await page.getByLabel("Name").fill("Gamma");
    await page.getByLabel("Account ID").fill("gamma");
    await page.getByLabel("API Token").fill("tok");
    await page.getByRole("dialog").getByRole("button", { name: "Add Account" }).click();
    await page.getByText("Account added successfully").waitFor();
    await waitForPath(page, home(ACCOUNT_A));
    await page.getByRole("button", { name: /switch account$/ }).getByText(ACCOUNT_A.name).waitFor();
    assert.deepEqual(await trackedEvents(page), []);
  });
});

describe("settings", () => {
  it("shows what the host stores about the active account, never its token", async () => {
    const page = await harness.open(`${home(ACCOUNT_B)}/settings`, { ...TWO_ACCOUNTS, activeId: ACCOUNT_B.id });
    await page.getByText("Account Information").waitFor();
    for (const text of ["Account Name", "Account ID", "Domain", "Token Type", "Permissions"]) {
      await page.getByText(text, { exact: true }).first().waitFor();
    }
    await page.getByText(ACCOUNT_B.domain).waitFor();
    await page.getByText("Admin", { exact: true }).waitFor();
    await page.getByText("+1 more").waitFor();
    await page.getByRole("button", { name: "Show all (5)" }).click();
    await page.getByText("user.read").waitFor();
    await page.getByRole("button", { name: "Show less" }).waitFor();
    const body = await page.locator("body").innerText();
    assert.ok(!body.includes(ACCOUNT_B.token));
  });

  it("shows the domain alone for a record without token type or permissions", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/settings`, TWO_ACCOUNTS);
    await page.getByText("Account Information").waitFor();
    assert.equal(await page.getByText("Token Type").count(), 0);
    assert.equal(await page.getByText("Permissions").count(), 0);
  });

  it("removes the active account after the confirmation and lands on the other account", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/settings`, TWO_ACCOUNTS);
    await page.getByText("Danger Zone").waitFor();
    await page.getByText("Irreversible actions that will affect your account data").waitFor();
    await page.getByRole("button", { name: "Delete Account" }).click();
    const dialog = page.getByRole("alertdialog");
    await dialog.getByText("Are you absolutely sure?").waitFor();
    const text = (await dialog.innerText()).replace(/\s+/g, " ");
    assert.ok(
      text.includes(
        `This action will remove the account "${ACCOUNT_A.name}" from your local device. All local data will be deleted and you'll need to re-add the account with your credentials to use it again.`,
      ),
      text,
    );
    assert.ok(text.includes("This action cannot be undone."));
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Cancel");
    await dialog.getByRole("button", { name: "Delete Account" }).click();
    await page.getByText("Account deleted successfully").waitFor();
    await waitForPath(page, home(ACCOUNT_B));
    const removal = (await procedureCalls(page)).filter(([, path]) => path === "settings.remove_account");
    assert.deepEqual(removal, [["mutation", "settings.remove_account", { account_id: ACCOUNT_A.id }]]);
    assert.deepEqual(await trackedEvents(page), []);
  });

  it("ends on the welcome screen after removing the only account", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/settings`, { accounts: [ACCOUNT_A], activeId: ACCOUNT_A.id });
    await page.getByRole("button", { name: "Delete Account" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Delete Account" }).click();
    await page.getByRole("heading", { name: "Welcome to Quorlan" }).waitFor();
    assert.equal(pathOf(page), "/");
  });

  it("shows the fixed title over the host's reason when the host refuses the removal", async () => {
    const page = await harness.open(`${home(ACCOUNT_A)}/settings`, {
      ...TWO_ACCOUNTS,
      answers: { "settings.remove_account": { error: { code: 404, message: "Account with id 'x' not found" } } },
    });
    await page.getByRole("button", { name: "Delete Account" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Delete Account" }).click();
    assert.equal(await toastDescription(page, "Failed to delete account"), "Account with id 'x' not found");
    assert.equal(pathOf(page), `${home(ACCOUNT_A)}/settings`);
    assert.ok(page.consoleLines.some((line) => line.text.startsWith("Failed to delete account:")));
  });
});
