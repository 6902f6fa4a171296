import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  option,
  containingText,
  dialog,
  launchWithAccount,
  menuItem,
  missingPrerequisite,
  until,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

// The Standard policy of the service renews by one year.
const STANDARD_DURATION_MS = 31536000 * 1000;

/** An expiry as the date-and-time box shows it (local time, to the minute) and as the instant it means. */
function localExpiry(year, month, day, hour, minute) {
  const two = (n) => String(n).padStart(2, "0");
  return {
    value: `${year}-${two(month)}-${two(day)} ${two(hour)}:${two(minute)}`,
    instant: new Date(year, month - 1, day, hour, minute).getTime(),
  };
}

/**
 * Replaces the text of a box as a user does, selecting it and typing over it: the number box
 * shows its own copy of the number, which the driver's clearing does not reach.
 */
async function typeOver(session, xpath, text) {
  await session.click(xpath);
  await session.pressKeys(["a"], ["\uE009"]);
  await session.pressKeys([...text]);
  await session.waitForValue(xpath, text);
}

function shownDate(instant) {
  return new Date(instant).toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}

test("a license is created, read, edited, suspended, renewed and removed through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("licenses");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Licenses"));
  const license = async (id) => (await fake.records("licenses")).find((record) => record.id === id);
  const cell = (row, text) => `${containingText(row, "tr")}${byText(text, "td")}`;

  const expiry = localExpiry(2031, 3, 15, 10, 30);
  await session.click(byText("Add License", "button"));
  const create = dialog("Create New License");
  await session.type(`${create}${byLabel("License Name")}`, "Journey Seat");
  // No expiry yet: the box is empty, and a date typed with the keyboard is what is saved.
  await session.waitForValue(`${create}${byLabel("Expiry Date")}`, "");
  await typeOver(session, `${create}${byLabel("Expiry Date")}`, expiry.value);
  await session.type(`${create}${byLabel("Max Machines")}`, "5");
  // Last: a closing option list hands the focus back to its button a moment later.
  await session.click(`${create}${byLabel("Policy *")}`);
  await session.click(option("Standard"));
  await session.waitFor(`${create}${byLabel("Policy *")}[normalize-space()='Standard']`);
  await session.click(`${create}${byText("Create License", "button")}`);
  await session.waitFor(byText('License "Journey Seat" created successfully!'));
  await session.waitFor(cell("Journey Seat", "Mar 15, 2031"));
  await session.waitFor(cell("Journey Seat", "Standard"));
  await session.waitFor(cell("Journey Seat", "Desktop Studio"));
  await session.waitFor(cell("Journey Seat", "5"));
  const created = (await fake.records("licenses")).find((record) => record.attributes.name === "Journey Seat");
  assert.ok(created, "the service holds the new license");
  assert.equal(created.relationships.policy.data.id, "pol-standard");
  assert.equal(created.attributes.maxMachines, 5);
  assert.equal(Date.parse(created.attributes.expiry), expiry.instant);

  await session.chooseFromRowMenu("Journey Seat", "View Details");
  const details = dialog("License Details");
  await session.waitFor(`${details}${byText(created.id)}`);
  await session.waitFor(`${details}${byText(created.attributes.key)}`);
  await session.waitFor(`${details}${byText("Standard")}`);
  await session.waitFor(`${details}${byText("Mar 15, 2031")}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  // An expiry in the past makes the license renewable.
  const lapsed = localExpiry(2024, 1, 2, 8, 0);
  await session.chooseFromRowMenu("Journey Seat", "Edit License");
  const edit = dialog("Edit License");
  await session.waitForValue(`${edit}${byLabel("License Name")}`, "Journey Seat");
  await session.waitForValue(`${edit}${byLabel("Max Machines")}`, "5");
  await session.waitForValue(`${edit}${byLabel("Expiry Date")}`, expiry.value);
  await session.type(`${edit}${byLabel("License Name")}`, "Renamed Seat");
  await typeOver(session, `${edit}${byLabel("Max Machines")}`, "8");
  await typeOver(session, `${edit}${byLabel("Expiry Date")}`, lapsed.value);
  await session.click(`${edit}${byText("Update License", "button")}`);
  await session.waitFor(byText('License "Renamed Seat" updated successfully!'));
  await session.waitFor(cell("Renamed Seat", "Expired"));
  await session.waitFor(cell("Renamed Seat", "8"));
  const edited = await license(created.id);
  assert.equal(edited.attributes.name, "Renamed Seat");
  assert.equal(edited.attributes.maxMachines, 8);
  assert.equal(Date.parse(edited.attributes.expiry), lapsed.instant);
  assert.equal(edited.relationships.policy.data.id, "pol-standard");

  await session.chooseFromRowMenu("Renamed Seat", "Suspend");
  await session.waitFor(byText("License suspended successfully"));
  await session.waitFor(`${containingText("Renamed Seat", "tr")}${byText("Suspended")}`);
  assert.equal((await license(created.id)).attributes.suspended, true);

  await session.openRowMenu("Renamed Seat", "Reinstate");
  await session.waitFor(menuItem("Suspend"), false);
  await session.click(menuItem("Reinstate"));
  await session.waitFor(byText("License reinstated successfully"));
  await session.waitFor(`${containingText("Renamed Seat", "tr")}${byText("Active")}`);
  const reinstated = await license(created.id);
  assert.equal(reinstated.attributes.suspended, false);
  assert.equal(reinstated.attributes.status, "ACTIVE");

  const renewing = Date.now();
  await session.chooseFromRowMenu("Renamed Seat", "Renew");
  await session.waitFor(byText("License renewed successfully"));
  const renewed = Date.parse((await license(created.id)).attributes.expiry);
  // From the moment of renewal, as the old expiry had passed; the service counts whole seconds.
  assert.ok(renewed >= renewing - 1000 + STANDARD_DURATION_MS, `renewed to ${new Date(renewed).toISOString()}`);
  assert.ok(renewed <= Date.now() + STANDARD_DURATION_MS, `renewed to ${new Date(renewed).toISOString()}`);
  await session.waitFor(cell("Renamed Seat", shownDate(renewed)));

  await session.chooseFromRowMenu("Renamed Seat", "Delete License");
  const remove = dialog("Delete License");
  await session.waitFor(`${remove}${byText(created.id)}`);
  await session.type(`${remove}//input[@id='confirmation']`, "Renamed Seat");
  await session.click(`${remove}${byText("Yes, Delete License", "button")}`);
  await session.waitFor(byText("License deleted successfully"));
  await session.waitFor(containingText("Renamed Seat", "td"), false);
  assert.equal(await license(created.id), undefined);

  // A seeded license is revoked through its own confirmation.
  await session.chooseFromRowMenu("Legacy seat", "Revoke");
  const revoke = dialog("Revoke License");
  await session.type(`${revoke}//input[@id='confirmation']`, "Legacy seat");
  await session.click(`${revoke}${byText("Yes, Revoke License", "button")}`);
  await session.waitFor(byText("License revoked successfully"));
  await session.waitFor(containingText("Legacy seat", "td"), false);
  assert.equal(await license("lic-legacy"), undefined);
});
