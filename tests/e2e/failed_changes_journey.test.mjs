import assert from "node:assert/strict";
import { test } from "node:test";

import { byLabel, byText, containingText, dialog, launchWithAccount, missingPrerequisite, option } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

const NOTE = "The service may have made the change: what is shown was read from it again.";

// The service applies every change and then answers it with its 500 document: after each one the
// window shows what the service holds, and the failure says the change may have been made.
test("changes the service made but answered 500 leave the licenses screen agreeing with it", { skip }, async (t) => {
  const app = await launchWithAccount("licenses", { flags: ["--fail-after-apply", "1"] });
  t.after(() => app.close());
  const { session, fake } = app;
  const named = async (name) => (await fake.records("licenses")).filter((record) => record.attributes.name === name);
  const row = (name) => containingText(name, "tr");

  await session.waitFor(byText("All Licenses"));

  await session.click(byText("Add License", "button"));
  const create = dialog("Create New License");
  await session.type(`${create}${byLabel("License Name")}`, "Once Seat");
  await session.click(`${create}${byLabel("Policy *")}`);
  await session.click(option("Standard"));
  await session.waitFor(`${create}${byLabel("Policy *")}[normalize-space()='Standard']`);
  await session.click(`${create}${byText("Create License", "button")}`);
  await session.waitFor(`${create}${containingText(NOTE)}`);
  // The record the service made is listed behind the dialog, so the operator does not make a second.
  await session.waitFor(`${row("Once Seat")}`);
  const [created] = await named("Once Seat");
  assert.ok(created, "the service made the license");
  await session.click(`${create}${byText("Cancel", "button")}`);
  await session.waitFor(create, false);

  await session.chooseFromRowMenu("Once Seat", "Edit License");
  const edit = dialog("Edit License");
  await session.waitForValue(`${edit}${byLabel("License Name")}`, "Once Seat");
  await session.type(`${edit}${byLabel("License Name")}`, "Renamed Seat");
  await session.click(`${edit}${byText("Update License", "button")}`);
  await session.waitFor(`${edit}${containingText(NOTE)}`);
  await session.waitFor(row("Renamed Seat"));
  await session.click(`${edit}${byText("Cancel", "button")}`);
  await session.waitFor(edit, false);

  await session.chooseFromRowMenu("Renamed Seat", "Suspend");
  await session.waitFor(containingText(NOTE));
  await session.waitFor(`${row("Renamed Seat")}${byText("Suspended")}`);
  assert.equal((await named("Renamed Seat"))[0].attributes.suspended, true);

  await session.chooseFromRowMenu("Renamed Seat", "Delete License");
  const remove = dialog("Delete License");
  await session.type(`${remove}//input[@id='confirmation']`, "Renamed Seat");
  await session.click(`${remove}${byText("Yes, Delete License", "button")}`);
  await session.waitFor(`${containingText("Failed to delete license")}${containingText(NOTE)}`);
  await session.waitFor(containingText("Renamed Seat", "td"), false);
  // Tried again, the deletion finds the license gone and says so.
  await session.click(`${remove}${byText("Yes, Delete License", "button")}`);
  await session.waitFor(byText("Already deleted: the service no longer holds this record."));
  await session.waitFor(remove, false);
  assert.deepEqual(await named("Renamed Seat"), []);
  assert.equal((await fake.records("licenses")).filter((record) => record.id === created.id).length, 0);
});
