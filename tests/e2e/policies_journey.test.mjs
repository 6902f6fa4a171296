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

const FOURTEEN_DAYS = 14 * 24 * 60 * 60;

test("a policy is created, read, edited and deleted through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("policies");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Policies"));
  const policy = async (id) => (await fake.records("policies")).find((record) => record.id === id);
  const row = (name) => containingText(name, "tr");

  await session.click(byText("Add Policy", "button"));
  const create = dialog("Create New Policy");
  await session.type(`${create}${byLabel("Policy Name *")}`, "Journey Policy");
  await session.choose(`${create}${byLabel("Product *")}`, "Render Server");
  await session.type(`${create}${byLabel("Duration (seconds)")}`, String(FOURTEEN_DAYS));
  await session.type(`${create}${byLabel("Max Machines")}`, "5");
  await session.choose(`${create}${byLabel("Expiration Strategy")}`, "Revoke Access");
  await session.choose(`${create}${byLabel("Authentication Strategy")}`, "License");
  await session.click(`${create}${byLabel("Strict Mode")}`);
  await session.click(`${create}${byText("Advanced Settings", "button")}`);
  await session.choose(`${create}${byLabel("Overage Strategy")}`, "Allow 2x");
  await session.choose(`${create}${byLabel("Machine Uniqueness")}`, "Per Machine");
  await session.click(`${create}${byText("Create Policy", "button")}`);
  await session.waitFor(byText('Policy "Journey Policy" created successfully!'));
  await session.waitFor(create, false);

  // The row speaks the display names of what was chosen.
  for (const cell of ["Render Server", "Strict", "14 days", "License", "Revoke Access", "5"]) {
    await session.waitFor(`${row("Journey Policy")}//td[.//*[normalize-space()='${cell}'] or normalize-space()='${cell}']`);
  }
  const created = (await fake.records("policies")).find((record) => record.attributes.name === "Journey Policy");
  assert.ok(created, "the service holds the new policy");
  assert.equal(created.relationships.product.data.id, "prod-server");
  assert.equal(created.attributes.duration, FOURTEEN_DAYS);
  assert.equal(created.attributes.maxMachines, 5);
  assert.equal(created.attributes.strict, true);
  assert.equal(created.attributes.expirationStrategy, "REVOKE_ACCESS");
  assert.equal(created.attributes.authenticationStrategy, "LICENSE");
  assert.equal(created.attributes.overageStrategy, "ALLOW_2X_OVERAGE");
  assert.equal(created.attributes.machineUniquenessStrategy, "UNIQUE_PER_MACHINE");

  await session.chooseFromRowMenu("Journey Policy", "View Details");
  const details = dialog("Policy Details");
  await session.waitFor(`${details}${byText(created.id)}`);
  await session.waitFor(`${details}${byText("Render Server")}`);
  await session.waitFor(`${details}${byText(`(${FOURTEEN_DAYS} seconds)`)}`);
  await session.waitFor(`${details}${byText("Revoke Access")}`);
  await session.waitFor(`${details}${byText("License")}`);
  await session.click(`${details}${byText("Show", "button")}`);
  // The host's names read as the form's labels.
  await session.waitFor(`${details}${byText("Allow 2x")}`);
  await session.waitFor(`${details}${byText("Per Machine")}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  await session.chooseFromRowMenu("Journey Policy", "Edit Policy");
  const edit = dialog("Edit Policy");
  await session.waitForValue(`${edit}${byLabel("Policy Name *")}`, "Journey Policy");
  // The form starts from the record's strategies, and what the update cannot change is read-only.
  await session.waitFor(`${edit}${byLabel("Expiration Strategy")}[normalize-space()='Revoke Access']`);
  await session.waitFor(`${edit}${byLabel("Authentication Strategy")}[normalize-space()='License']`);
  await session.click(`${edit}${byText("Advanced Settings", "button")}`);
  await session.waitFor(`${edit}${byLabel("Machine Uniqueness")}[normalize-space()='Per Machine']`);
  for (const fixed of ["Product *", "Encrypted", "Machine Uniqueness", "Component Matching", "Expiration Basis", "Use License Pool"]) {
    assert.equal(await session.isEnabled(`${edit}${byLabel(fixed)}`), false, `${fixed} is read-only when editing`);
  }
  assert.equal(await session.isEnabled(`${edit}${byLabel("Overage Strategy")}`), true);
  await session.type(`${edit}${byLabel("Policy Name *")}`, "Renamed Policy");
  await session.choose(`${edit}${byLabel("Expiration Strategy")}`, "Maintain Access");
  await session.click(`${edit}${byText("Update Policy", "button")}`);
  await session.waitFor(byText("Policy updated successfully"));
  await session.waitFor(edit, false);
  await session.waitFor(`${row("Renamed Policy")}//td[normalize-space()='Maintain Access']`);
  const edited = await policy(created.id);
  assert.equal(edited.attributes.name, "Renamed Policy");
  assert.equal(edited.attributes.expirationStrategy, "MAINTAIN_ACCESS");
  // What the form showed unchanged stays as it was.
  assert.equal(edited.attributes.authenticationStrategy, "LICENSE");
  assert.equal(edited.attributes.overageStrategy, "ALLOW_2X_OVERAGE");
  assert.equal(edited.attributes.machineUniquenessStrategy, "UNIQUE_PER_MACHINE");
  assert.equal(edited.attributes.duration, FOURTEEN_DAYS);
  assert.equal(edited.attributes.maxMachines, 5);
  assert.equal(edited.attributes.strict, true);
  assert.equal(edited.relationships.product.data.id, "prod-server");

  await session.chooseFromRowMenu("Renamed Policy", "Delete Policy");
  const remove = dialog("Delete Policy");
  await session.waitFor(`${remove}${byText(created.id)}`);
  await session.type(`${remove}//input[@id='confirmation']`, "Renamed Policy");
  await session.click(`${remove}${byText("Yes, Delete Policy", "button")}`);
  await session.waitFor(byText("Policy deleted successfully"));
  await session.waitFor(row("Renamed Policy"), false);
  assert.equal(await policy(created.id), undefined);
  // The seeded policies are left alone.
  await session.waitFor(row("Floating seats"));
});
