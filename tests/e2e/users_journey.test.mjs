import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  containingText,
  dialog,
  launchWithAccount,
  menuItem,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

const EMAIL = "june.rivera@journey.example";

test("a user is created, read, edited, banned, unbanned and deleted through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("users");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Users"));
  const user = async (id) => (await fake.records("users")).find((record) => record.id === id);
  const row = containingText(EMAIL, "tr");
  const statusCell = (text) => `${row}//td[normalize-space()='${text}']`;

  await session.click(byText("Add User", "button"));
  const create = dialog("Create New User");
  await session.type(`${create}${byLabel("Email *")}`, EMAIL);
  await session.type(`${create}${byLabel("First Name")}`, "June");
  await session.type(`${create}${byLabel("Last Name")}`, "Rivera");
  await session.choose(`${create}${byLabel("Role")}`, "Developer");
  await session.type(`${create}${byLabel("Permissions")}`, "licenses.read");
  await session.type(`${create}${byLabel("Metadata (JSON)")}`, '{"team": "qa"}');
  await session.click(`${create}${byText("Create User", "button")}`);
  await session.waitFor(byText('User "June Rivera" created successfully!'));
  await session.waitFor(create, false);
  // The cell, not the name's own box: a box cut with an ellipsis hides its overflow, which the
  // driver counts as not shown.
  const nameCell = (name) => `${row}//td[.//*[normalize-space()='${name}']]`;
  await session.waitFor(nameCell("June Rivera"));
  await session.waitFor(statusCell("Active"));
  await session.waitFor(statusCell("Developer"));
  await session.waitFor(statusCell("1 permissions"));
  const created = (await fake.records("users")).find((record) => record.attributes.email === EMAIL);
  assert.ok(created, "the service holds the new user");
  assert.equal(created.attributes.firstName, "June");
  assert.equal(created.attributes.lastName, "Rivera");
  assert.equal(created.attributes.role, "developer");
  assert.deepEqual(created.attributes.permissions, ["licenses.read"]);
  assert.deepEqual(created.attributes.metadata, { team: "qa" });
  assert.equal(created.attributes.status, "ACTIVE");

  await session.chooseFromRowMenu(EMAIL, "View Details");
  const details = dialog("User Details");
  await session.waitFor(`${details}${byText(created.id)}`);
  await session.waitFor(`${details}${byText("June Rivera")}`);
  await session.waitFor(`${details}${byText(EMAIL)}`);
  await session.waitFor(`${details}${byText("Permissions (1)")}`);
  await session.waitFor(`${details}${byText("licenses.read")}`);
  await session.waitFor(`${details}${byText("Developer")}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  await session.chooseFromRowMenu(EMAIL, "Edit User");
  const edit = dialog("Edit User");
  await session.waitForValue(`${edit}${byLabel("Email *")}`, EMAIL);
  await session.waitForValue(`${edit}${byLabel("First Name")}`, "June");
  await session.waitFor(`${edit}${byLabel("Role")}[normalize-space()='Developer']`);
  await session.waitForValue(`${edit}${byLabel("Permissions")}`, "licenses.read");
  assert.equal(await session.isEnabled(`${edit}${byLabel("Permissions")}`), false, "permissions are read-only when editing");
  await session.type(`${edit}${byLabel("First Name")}`, "Juniper");
  await session.choose(`${edit}${byLabel("Role")}`, "Support Agent");
  await session.click(`${edit}${byText("Update User", "button")}`);
  await session.waitFor(byText('User "Juniper Rivera" updated successfully!'));
  await session.waitFor(edit, false);
  await session.waitFor(nameCell("Juniper Rivera"));
  const edited = await user(created.id);
  assert.equal(edited.attributes.firstName, "Juniper");
  assert.equal(edited.attributes.lastName, "Rivera");
  assert.equal(edited.attributes.role, "support-agent");
  assert.equal(edited.attributes.email, EMAIL);
  assert.deepEqual(edited.attributes.permissions, ["licenses.read"]);
  assert.deepEqual(edited.attributes.metadata, { team: "qa" });

  // Confirms one of the row's actions on the user in `status`; the menu offers `offered` and not
  // `withheld`.
  const act = async ({ item, status, offered = [], withheld = [], toast }) => {
    await session.openRowMenu(EMAIL, item);
    for (const text of offered) await session.waitFor(menuItem(text));
    for (const text of withheld) await session.waitFor(menuItem(text), false);
    await session.click(menuItem(item));
    const confirm = dialog(item);
    await session.waitFor(`${confirm}${byText(`Role: Support Agent • Status: ${status}`)}`);
    await session.click(`${confirm}${byText(item, "button")}`);
    await session.waitFor(byText(toast));
    await session.waitFor(confirm, false);
  };

  // An active user is banned before it can be deleted.
  await act({
    item: "Ban User",
    status: "Active",
    offered: ["Ban User"],
    withheld: ["Unban User", "Delete User"],
    toast: 'User "Juniper Rivera" banned successfully!',
  });
  await session.waitFor(statusCell("Banned"));
  assert.equal((await user(created.id)).attributes.status, "BANNED");

  await act({
    item: "Unban User",
    status: "Banned",
    offered: ["Unban User", "Delete User"],
    withheld: ["Ban User"],
    toast: 'User "Juniper Rivera" unbanned successfully!',
  });
  await session.waitFor(statusCell("Active"));
  assert.equal((await user(created.id)).attributes.status, "ACTIVE");

  await act({ item: "Ban User", status: "Active", toast: 'User "Juniper Rivera" banned successfully!' });
  await session.waitFor(statusCell("Banned"));
  await act({
    item: "Delete User",
    status: "Banned",
    offered: ["Unban User"],
    toast: 'User "Juniper Rivera" deleted successfully!',
  });
  await session.waitFor(row, false);
  assert.equal(await user(created.id), undefined);
  // The seeded users are left alone.
  await session.waitFor(containingText("ada@example.org", "tr"));
});
