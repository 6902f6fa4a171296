import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerPending, commandsNamed, procedureCalls, recorded, settle, toastDescription, trackedEvents, useBrowser, waitForLog,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

async function openDialog(page) {
  await page.getByRole("button", { name: "Connect Your First Account" }).click();
  await page.getByRole("dialog").waitFor();
}

async function fill(page, values) {
  for (const [label, value] of Object.entries(values)) await page.getByLabel(label, { exact: true }).fill(value);
}

describe("start-up", () => {
  it("shows the window once while the accounts are still loading, with no placeholder in it", async () => {
    const page = await harness.open("/", { answers: { "settings.get_accounts": { silent: true } } });
    await waitForLog(page, (log) => log.commands.some((entry) => entry.command === "plugin:window|show"), "show");
    assert.deepEqual(await commandsNamed(page, "plugin:window|show"), [{ label: "main" }]);
    assert.equal(await page.locator("#root").innerText(), "");
    assert.deepEqual(await procedureCalls(page), [
      ["query", "settings.get_accounts", "-"],
      ["query", "settings.get_active_account", "-"],
    ]);
  });

  it("draws the first screen once the accounts are read", async () => {
    const page = await harness.open("/", { answers: { "settings.get_accounts": { silent: true } } });
    await waitForLog(page, (log) => log.commands.some((entry) => entry.command === "plugin:window|show"), "show");
    await answerPending(page, "settings.get_accounts", []);
    await page.getByRole("heading", { name: "Welcome to Quorlan" }).waitFor();
  });

  it("cancels the context menu and the developer shortcuts, and keeps other keys", async () => {
    const page = await harness.open("/", {});
    await page.getByText("Welcome to Quorlan").waitFor();
    const prevented = await page.evaluate(() => {
      const press = (init) => {
        const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
        document.body.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.body.dispatchEvent(menu);
      return {
        menu: menu.defaultPrevented,
        f12: press({ key: "F12" }),
        inspector: press({ key: "I", ctrlKey: true, shiftKey: true }),
        source: press({ key: "u", ctrlKey: true }),
        italic: press({ key: "i", ctrlKey: true }),
      };
    });
    assert.deepEqual(prevented, { menu: true, f12: true, inspector: true, source: true, italic: false });
  });

  it("shows the failure of the account list instead of the welcome card", async () => {
    const page = await harness.open("/", {
      answers: { "settings.get_accounts": { error: { code: 500, message: "Failed to read settings: corrupt" } } },
    });
    await page.getByText("Failed to load accounts").waitFor();
    await page.getByText("Failed to read settings: corrupt", { exact: true }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Connect Your First Account" }).count(), 0);
    // Retry reads the accounts again; here they read, and the welcome card shows.
    await page.evaluate(() => window.__FAKE_SHELL__.setAnswer("settings.get_accounts", { data: [] }));
    await page.getByRole("button", { name: "Retry" }).click();
    await page.getByRole("button", { name: "Connect Your First Account" }).waitFor();
  });
});

describe("welcome screen", () => {
  it("greets with the product's texts and logo", async () => {
    const page = await harness.open("/licenses", {});
    await page.getByRole("heading", { name: "Welcome to Quorlan" }).waitFor();
    assert.equal(new URL(page.url()).pathname, "/");
    await page
      .getByText("Get started by connecting your first Keygen account to manage licenses, products, and more.")
      .waitFor();
    const logo = page.getByAltText("Quorlan Logo");
    assert.equal(await logo.evaluate((image) => image.naturalWidth), 512);
  });

  it("validates on submit and sends nothing for invalid fields", async () => {
    const page = await harness.open("/", {});
    await openDialog(page);
    assert.equal(await page.getByLabel("Domain").inputValue(), "https://api.keygen.sh");
    await fill(page, { Domain: "api.example.com" });
    await page.getByRole("button", { name: "Add Account" }).click();
    for (const message of [
      "Name is required",
      "Account ID is required",
      "Token is required",
      "Must be an http:// or https:// address with a host",
    ]) {
      await page.getByText(message).waitFor();
    }
    await fill(page, { Name: "A" });
    await page.getByText("Name is required").waitFor({ state: "detached" });
    const calls = (await procedureCalls(page)).filter(([, path]) => path === "settings.add_account");
    assert.deepEqual(calls, []);
  });

  it("adds the first account with the values trimmed and lands on its home", async () => {
    const page = await harness.open("/", {});
    await openDialog(page);
    assert.equal(await page.getByRole("heading", { name: "Add New Account" }).count(), 1);
    await page.getByText("Add a new Keygen account to manage your licenses and products.").waitFor();
    assert.equal(await page.getByLabel("API Token").getAttribute("type"), "password");
    await fill(page, { Name: " Acme ", "Account ID": "acme-prod\t", "API Token": " tok-123", Domain: "http://127.0.0.1:9000  " });
    await page.evaluate(() => {
      window.__addresses = [];
      for (const name of ["pushState", "replaceState"]) {
        const write = window.History.prototype[name];
        window.History.prototype[name] = function (...args) {
          window.__addresses.push(String(args[2]));
          return write.apply(this, args);
        };
      }
    });
    await page.getByRole("button", { name: "Add Account" }).click();
    await page.getByText("Account added successfully").waitFor();
    await page.getByRole("heading", { name: "Dashboard" }).waitFor();
    // Past the dialog's own move after an add (a timer of the page's): once home, the window stays there.
    await settle(page, 300);
    const log = await recorded(page);
    const added = log.requests.find((request) => request.params.path === "settings.add_account");
    assert.deepEqual(added.params.input, { name: "Acme", account_id: "acme-prod", token: "tok-123", domain: "http://127.0.0.1:9000" });
    assert.equal(added.method, "mutation");
    const recordId = await page.evaluate(() => window.__FAKE_SHELL__.registry.activeId);
    assert.equal(new URL(page.url()).pathname, `/dashboard/${recordId}`);
    const addresses = await page.evaluate(() => window.__addresses);
    assert.deepEqual(addresses.slice(addresses.indexOf(`/dashboard/${recordId}`)), [`/dashboard/${recordId}`], addresses.join(" "));
    assert.deepEqual(await trackedEvents(page), []);
  });

  it("shows the fixed title over the host's reason on a refusal and keeps the typed values, also after reopening", async () => {
    const page = await harness.open("/", {
      answers: { "settings.add_account": { error: { code: 500, message: "Failed to save settings: disk full" } } },
    });
    await openDialog(page);
    await fill(page, { Name: "Acme", "Account ID": "acme", "API Token": "tok" });
    await page.getByRole("button", { name: "Add Account" }).click();
    assert.equal(await toastDescription(page, "Failed to add account"), "Failed to save settings: disk full");
    await page.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await openDialog(page);
    assert.equal(await page.getByLabel("Name").inputValue(), "Acme");
    assert.equal(await page.getByLabel("Account ID").inputValue(), "acme");
    const lines = page.consoleLines.filter((line) => line.text.startsWith("Failed to add account:"));
    assert.equal(lines.length, 1);
    // A settings change has no failure step of its own, so the query cache logs it as well.
    assert.equal(page.consoleLines.filter((line) => line.text.startsWith("Procedure mutation failed:")).length, 1);
  });
});
