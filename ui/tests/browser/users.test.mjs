import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  answerPending, bodyCells, choose, consoleTexts, headerTexts, inputsOf, menuEntries, openRowMenu,
  screenPath, scrollTableToEnd, settle, trackedEvents, useBrowser, waitForCalls, waitForToast, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "user.list_users";
const pageInput = (page) => ({
  limit: 100, page_size: 100, page_number: page, status: null, assigned: null, product: null, group: null, roles: null, metadata: null,
});

function user(n, extra = {}) {
  return {
    id: `user-${String(n).padStart(3, "0")}`,
    email: `person${n}@example.com`,
    first_name: null,
    last_name: null,
    full_name: null,
    status: "active",
    role: "user",
    permissions: null,
    metadata: null,
    created: "2026-01-05T10:00:00Z",
    updated: "2026-01-06T10:00:00Z",
    ...extra,
  };
}

const open = (config) => harness.open(screenPath("users"), config);
const withUsers = (rows, answers = {}) => withData({ tables: { [LIST]: rows }, answers });

async function openDialogFromMenu(page, rowText, item) {
  await (await openRowMenu(page, rowText)).getByRole("menuitem", { name: item }).click();
  const dialog = page.getByRole("dialog");
  await dialog.waitFor();
  return dialog;
}

describe("users list", () => {
  it("shows the skeleton and the empty state", async () => {
    const loading = await open(withUsers([], { [LIST]: { silent: true } }));
    await loading.getByTestId("list-skeleton").waitFor();
    const empty = await open(withUsers([]));
    await empty.getByText("No users found").waitFor();
  });

  it("shows names, badges and permission counts, and sorts the user column by e-mail", async () => {
    const rows = [
      user(1, { email: "zed@example.com", last_name: "Only", permissions: ["a"], role: "environment", status: "inactive" }),
      user(2, { email: "amy@example.com", full_name: "Amy Pond", first_name: "Amy", last_name: "Pond", status: "banned", role: "admin" }),
      user(3, { email: "mid@example.com", status: "pending", permissions: ["a", "b"] }),
    ];
    const page = await open(withUsers(rows));
    await page.locator("tbody tr").nth(2).waitFor();
    assert.deepEqual(await headerTexts(page), ["User", "Status", "Role", "Permissions", "Created"]);
    const cells = (await bodyCells(page)).map((row) => row.slice(0, 5));
    assert.deepEqual(cells, [
      ["Only zed@example.com", "Inactive", "Environment", "1 permissions", "Jan 5, 2026"],
      ["Amy Pond amy@example.com", "Banned", "Admin", "No permissions", "Jan 5, 2026"],
      ["Unnamed User mid@example.com", "Pending", "User", "2 permissions", "Jan 5, 2026"],
    ]);
    const tints = await page.locator("tbody [data-role-tint]").evaluateAll((nodes) => nodes.map((node) => node.dataset.roleTint));
    assert.deepEqual(tints, ["bg-gray-100", "bg-red-100", "bg-indigo-100"]);
    await page.getByRole("columnheader", { name: "User" }).click();
    assert.deepEqual((await bodyCells(page)).map((row) => row[0].split(" ").pop()), ["amy@example.com", "mid@example.com", "zed@example.com"]);
  });

  it("loads the next page when the last row comes into view", async () => {
    const page = await open(withUsers(Array.from({ length: 100 }, (_, index) => user(index + 1))));
    await page.locator("tbody tr").first().waitFor();
    await scrollTableToEnd(page);
    await waitForCalls(page, LIST, 2);
    await settle(page);
    assert.deepEqual(await inputsOf(page, LIST), [pageInput(1), pageInput(2)]);
  });

  it("offers ban, unban and delete by status", async () => {
    const rows = [user(1, { status: "active" }), user(2, { status: "inactive" }), user(3, { status: "banned" }), user(4, { status: "odd" })];
    const page = await open(withUsers(rows));
    await page.locator("tbody tr").nth(3).waitFor();
    const base = ["--", "View Details", "Edit User", "--"];
    for (const [email, entries] of [
      ["person1@", [...base, "Ban User"]],
      ["person2@", [...base, "Ban User", "--", "Delete User"]],
      ["person3@", [...base, "Unban User", "--", "Delete User"]],
      ["person4@", [...base, "--", "Delete User"]],
    ]) {
      assert.deepEqual(await menuEntries(await openRowMenu(page, email)), entries, email);
      await page.keyboard.press("Escape");
    }
  });
});

describe("user forms", () => {
  it("checks the e-mail address and the metadata", async () => {
    const page = await open(withUsers([]));
    await page.getByRole("button", { name: "Add User" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Create User" }).click();
    await dialog.getByText("Must be a valid email address").waitFor();
    const email = dialog.getByLabel("Email *");
    for (const [text, valid] of [
      [".a@example.com", false], ["a..b@example.com", false], ["a.@example.com", false], ["a@example.c", false],
      ["a@-x.com", false], ["o'neil+tag@mail.example.org", true], ["A_B-c@x1.io", true],
    ]) {
      await email.fill(text);
      await dialog.getByText("Must be a valid email address").waitFor({ state: valid ? "detached" : "visible" });
    }
    await dialog.getByLabel("Metadata (JSON)").fill("{oops");
    await dialog.getByText("Must be valid JSON").waitFor();
    await dialog.getByLabel("Metadata (JSON)").fill("   ");
    await dialog.getByText("Must be valid JSON").waitFor({ state: "detached" });
  });

  it("creates a user with the permissions split on submit and the text kept as typed", async () => {
    const page = await open(withUsers([], { "user.create_user": { data: user(7, { full_name: null, email: "new@example.com" }) } }));
    await page.getByText("No users found").waitFor();
    await page.getByRole("button", { name: "Add User" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Email *").fill("new@example.com");
    await dialog.getByLabel("Last Name").fill("Smith");
    await choose(page, "Role", "Support Agent", dialog);
    const permissions = dialog.getByLabel("Permissions");
    await permissions.pressSequentially("alpha, beta,");
    assert.equal(await permissions.inputValue(), "alpha, beta,");
    await permissions.fill("alpha, beta,, gamma , ");
    await dialog.getByRole("button", { name: "Create User" }).click();
    await waitForToast(page, 'User "new@example.com" created successfully!');
    assert.deepEqual(await inputsOf(page, "user.create_user"), [
      { email: "new@example.com", first_name: null, last_name: "Smith", role: "support-agent", permissions: ["alpha", "beta", "gamma"], metadata: null },
    ]);
    assert.deepEqual(await trackedEvents(page), ["User Created"]);
    assert.deepEqual(await inputsOf(page, LIST), [pageInput(1), pageInput(1)]);
  });

  it("trims the white space pasted around an e-mail address and sends the address alone", async () => {
    const page = await open(withUsers([], { "user.create_user": { data: user(7, { full_name: null, email: "new@example.com" }) } }));
    await page.getByRole("button", { name: "Add User" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Email *").fill("\u00A0\tnew@example.com \u2003\uFEFF");
    await dialog.getByRole("button", { name: "Create User" }).click();
    await waitForToast(page, 'User "new@example.com" created successfully!');
    assert.deepEqual((await inputsOf(page, "user.create_user")).map((input) => input.email), ["new@example.com"]);
  });

  it("sends only what the edit changed", async () => {
    const record = user(5, {
      first_name: "Ann", last_name: "Lee", full_name: "Ann Lee", role: "license", permissions: ["p1", "p2"], metadata: { team: "a" },
    });
    for (const [change, expected] of [
      [async () => {}, { email: null, first_name: null, last_name: null, role: null, metadata: null }],
      [async (dialog) => dialog.getByLabel("First Name").fill("Anna"), { email: null, first_name: "Anna", last_name: null, role: null, metadata: null }],
      [async (dialog) => dialog.getByLabel("Last Name").fill(""), { email: null, first_name: null, last_name: null, role: null, metadata: null }],
      [
        async (dialog) => {
          await dialog.getByLabel("Email *").fill("ann@new.example");
          await dialog.getByLabel("Metadata (JSON)").fill('{"team": "b"}');
        },
        { email: "ann@new.example", first_name: null, last_name: null, role: null, metadata: { team: "b" } },
      ],
    ]) {
      const page = await open(withUsers([record], { "user.update_user": { data: record } }));
      const dialog = await openDialogFromMenu(page, "Ann Lee", "Edit User");
      const permissions = dialog.getByLabel("Permissions");
      assert.equal(await permissions.inputValue(), "p1, p2");
      assert.equal(await permissions.isDisabled(), true);
      assert.equal(await dialog.getByLabel("Metadata (JSON)").inputValue(), '{\n  "team": "a"\n}');
      await change(dialog);
      await dialog.getByRole("button", { name: "Update User" }).click();
      await waitForToast(page, 'User "Ann Lee" updated successfully!');
      assert.deepEqual(await inputsOf(page, "user.update_user"), [[record.id, expected]]);
    }
  });
});

describe("user actions", () => {
  const OWNED_GO_TOO = "The licenses and machines this user owns are deleted with the user.";
  for (const [action, item, button, procedure, event, toast, record, summary] of [
    ["ban", "Ban User", "Ban User", "user.ban_user", "User Banned", 'User "person1@example.com" banned successfully!', user(1), "Role: User • Status: Active"],
    ["unban", "Unban User", "Unban User", "user.unban_user", "User Unbanned", 'User "Bo" unbanned successfully!', user(1, { status: "banned", full_name: "Bo", role: "read-only" }), "Role: Read Only • Status: Banned"],
    ["delete", "Delete User", "Delete User", "user.delete_user", "User Deleted", 'User "person1@example.com" deleted successfully!', user(1, { status: "inactive", role: "license" }), "Role: License • Status: Inactive"],
  ]) {
    it(`${action}s after the confirmation, with its failure shown in the dialog first`, async () => {
      const page = await open(
        withUsers([record], {
          [procedure]: [{ error: { code: 403, message: `Failed to ${action} user: forbidden` } }, { silent: true }],
        }),
      );
      const dialog = await openDialogFromMenu(page, "person1@", item);
      await dialog.getByText(summary).waitFor();
      // Only the deletion takes what the user owns with it, and says so.
      assert.equal(await dialog.getByText(OWNED_GO_TOO).count(), action === "delete" ? 1 : 0);
      await dialog.getByRole("button", { name: button }).click();
      await dialog.getByText(`Failed to ${action} user: forbidden`).waitFor();
      assert.ok((await consoleTexts(page, "error")).some((text) => text.startsWith(`Failed to ${action} user:`)));
      await dialog.getByRole("button", { name: button }).click();
      const running = dialog.getByRole("button", { name: /ing\.\.\.$/ });
      await running.waitFor();
      assert.equal(await running.isDisabled(), true);
      await answerPending(page, procedure, null);
      await waitForToast(page, toast);
      assert.deepEqual(await inputsOf(page, procedure), [record.id, record.id]);
      assert.deepEqual(await trackedEvents(page), [event]);
    });
  }

  it("shows the details with the name fallback and copies the id", async () => {
    const page = await open(withUsers([user(1, { permissions: ["license.read"], metadata: { k: 1 } })]));
    const dialog = await openDialogFromMenu(page, "person1@", "View Details");
    await dialog.getByText("No name provided").waitFor();
    await dialog.getByText("Permissions (1)").waitFor();
    assert.equal(await dialog.getByText("First Name").count(), 0);
    await dialog.getByRole("button", { name: "Copy User ID" }).click();
    await waitForToast(page, "User ID copied to clipboard");
  });
});
