import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  containingText,
  dialog,
  launchWithAccount,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

test("a user whose role becomes Read Only stays listed", { skip }, async (t) => {
  const app = await launchWithAccount("users");
  t.after(() => app.close());
  const { session, fake } = app;
  const email = "grace@example.org";
  const row = containingText(email, "tr");

  await session.waitFor(`${row}//td[normalize-space()='Support Agent']`);
  await session.chooseFromRowMenu(email, "Edit User");
  const edit = dialog("Edit User");
  await session.waitForValue(`${edit}${byLabel("Email *")}`, email);
  await session.choose(`${edit}${byLabel("Role")}`, "Read Only");
  await session.click(`${edit}${byText("Update User", "button")}`);
  await session.waitFor(containingText("updated successfully!"));
  await session.waitFor(edit, false);
  // The list has been fetched again by now; it still holds the user, with the new role.
  await session.waitFor(`${row}//td[normalize-space()='Read Only']`);
  const grace = (await fake.records("users")).find((record) => record.attributes.email === email);
  assert.equal(grace.attributes.role, "read-only");
});
