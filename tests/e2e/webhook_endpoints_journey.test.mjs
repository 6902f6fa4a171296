import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  containingText,
  detailValue,
  dialog,
  launchWithAccount,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

/** XPath of the subscription checkbox labelled `label`, checked or not. */
function subscription(label, checked) {
  return `${byLabel(label)}[@aria-checked='${checked}']`;
}

/** Picks `label` in the open form's signature algorithm choice. */
async function chooseAlgorithm(session, form, label) {
  await session.click(`${form}${byLabel("Signature Algorithm")}`);
  await session.click(`//*[@role='option'][normalize-space()='${label}']`);
  await session.waitFor(`${form}${byLabel("Signature Algorithm")}[normalize-space()='${label}']`);
}

test("a webhook endpoint is created, read, edited and deleted through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("webhook-endpoints");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Webhook Endpoints"));
  const endpoint = async (id) => (await fake.records("webhook-endpoints")).find((record) => record.id === id);

  await session.click(byText("Add Endpoint", "button"));
  const create = dialog("Create New Webhook Endpoint");
  await session.type(`${create}${byLabel("Endpoint URL")}`, "https://journey-hooks.example/events");
  await chooseAlgorithm(session, create, "RSA-PSS-SHA256");
  // Checked out of the table's order: the stored list keeps the order of checking.
  for (const label of ["Machine Created", "License Created", "User Banned"]) {
    await session.click(`${create}${byLabel(label)}`);
    await session.waitFor(`${create}${subscription(label, true)}`);
  }
  await session.click(`${create}${byText("Create Webhook Endpoint", "button")}`);
  await session.waitFor(byText("Webhook endpoint created successfully"));
  await session.waitFor(create, false);
  const row = containingText("https://journey-hooks.example/events", "tr");
  await session.waitFor(`${row}${containingText("+1 more", "td")}`);
  const created = (await fake.records("webhook-endpoints")).find(
    (record) => record.attributes.url === "https://journey-hooks.example/events",
  );
  assert.ok(created, "the service holds the new endpoint");
  assert.deepEqual(created.attributes.subscriptions, ["machine.created", "license.created", "user.banned"]);
  assert.equal(created.attributes.signatureAlgorithm, "rsa-pss-sha256");
  await session.waitFor(`${row}${byText(created.id)}`);
  await session.waitFor(`${row}${byText("RSA-PSS-SHA256")}`);

  await session.chooseFromRowMenu(created.id, "View Details");
  const details = dialog("Webhook Endpoint Details");
  await session.waitFor(`${details}${detailValue("Endpoint URL")}[normalize-space()='https://journey-hooks.example/events']`);
  await session.waitFor(`${details}${detailValue("Endpoint ID")}[normalize-space()='${created.id}']`);
  await session.waitFor(`${details}${detailValue("Signature Algorithm")}[normalize-space()='RSA-PSS-SHA256']`);
  const subscriptions = `${details}${detailValue("Event Subscriptions")}`;
  for (const name of ["Machine Created", "License Created", "User Banned"]) {
    await session.waitFor(`${subscriptions}[contains(normalize-space(), '${name}')]`);
  }
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  // An edit that leaves the boxes alone keeps the stored subscriptions as they are.
  await session.chooseFromRowMenu(created.id, "Edit");
  let edit = dialog("Edit Webhook Endpoint");
  await session.waitForValue(`${edit}${byLabel("Endpoint URL")}`, "https://journey-hooks.example/events");
  await session.waitFor(`${edit}${byLabel("Signature Algorithm")}[normalize-space()='RSA-PSS-SHA256']`);
  await session.waitFor(`${edit}${subscription("User Banned", true)}`);
  await session.type(`${edit}${byLabel("Endpoint URL")}`, "https://journey-hooks.example/moved");
  await chooseAlgorithm(session, edit, "ED25519");
  await session.click(`${edit}${byText("Update Webhook Endpoint", "button")}`);
  await session.waitFor(byText("Webhook endpoint updated successfully"));
  await session.waitFor(edit, false);
  const moved = containingText("https://journey-hooks.example/moved", "tr");
  await session.waitFor(`${moved}${byText("ED25519")}`);
  const edited = await endpoint(created.id);
  assert.equal(edited.attributes.url, "https://journey-hooks.example/moved");
  assert.equal(edited.attributes.signatureAlgorithm, "ed25519");
  assert.deepEqual(edited.attributes.subscriptions, created.attributes.subscriptions);

  await session.chooseFromRowMenu(created.id, "Edit");
  edit = dialog("Edit Webhook Endpoint");
  await session.waitForValue(`${edit}${byLabel("Endpoint URL")}`, "https://journey-hooks.example/moved");
  await session.waitFor(`${edit}${byLabel("Signature Algorithm")}[normalize-space()='ED25519']`);
  await session.click(`${edit}${byLabel("User Banned")}`);
  await session.waitFor(`${edit}${subscription("User Banned", false)}`);
  await session.click(`${edit}${byLabel("All Events")}`);
  await session.waitFor(`${edit}${subscription("All Events", true)}`);
  await session.click(`${edit}${byText("Update Webhook Endpoint", "button")}`);
  await session.waitFor(byText("Webhook endpoint updated successfully"));
  await session.waitFor(edit, false);
  const resubscribed = await endpoint(created.id);
  assert.deepEqual(resubscribed.attributes.subscriptions, ["machine.created", "license.created", "*"]);
  assert.equal(resubscribed.attributes.url, "https://journey-hooks.example/moved");
  assert.equal(resubscribed.attributes.signatureAlgorithm, "ed25519");

  await session.chooseFromRowMenu(created.id, "Delete");
  const remove = dialog("Delete Webhook Endpoint");
  await session.waitFor(`${remove}${byText("3 events")}`);
  await session.waitFor(`${remove}${byText("journey-hooks.example", "code")}`);
  // The whole URL is not the host name the dialog asks for.
  await session.type(`${remove}//input[@id='confirmation']`, "https://journey-hooks.example/moved");
  await session.waitFor(`${remove}${byText("Yes, Delete Webhook Endpoint", "button")}[@disabled]`);
  await session.type(`${remove}//input[@id='confirmation']`, "journey-hooks.example");
  await session.click(`${remove}${byText("Yes, Delete Webhook Endpoint", "button")}`);
  await session.waitFor(byText("Webhook endpoint deleted successfully"));
  await session.waitFor(containingText(created.id, "tr"), false);
  assert.equal(await endpoint(created.id), undefined);
  assert.ok(await endpoint("wh-ep-usage"), "the other endpoints stay");
});

test("saving an endpoint's URL keeps the subscriptions that the form does not offer", { skip }, async (t) => {
  const app = await launchWithAccount("webhook-endpoints");
  t.after(() => app.close());
  const { session, fake } = app;
  const stored = async () => (await fake.records("webhook-endpoints")).find((record) => record.id === "wh-ep-usage");
  const before = await stored();

  await session.chooseFromRowMenu("wh-ep-usage", "Edit");
  const edit = dialog("Edit Webhook Endpoint");
  await session.waitForValue(`${edit}${byLabel("Endpoint URL")}`, before.attributes.url);
  await session.waitFor(`${edit}${subscription("All Events", true)}`);
  await session.type(`${edit}${byLabel("Endpoint URL")}`, "https://hooks.example.org/usage-moved");
  await session.click(`${edit}${byText("Update Webhook Endpoint", "button")}`);
  await session.waitFor(byText("Webhook endpoint updated successfully"));
  await session.waitFor(containingText("https://hooks.example.org/usage-moved", "td"));

  const after = await stored();
  assert.equal(after.attributes.url, "https://hooks.example.org/usage-moved");
  assert.deepEqual(after.attributes.subscriptions, ["license.usage.incremented", "product.created", "*"]);
  assert.equal(after.attributes.signatureAlgorithm, before.attributes.signatureAlgorithm);
});

test("every endpoint of an account with 500 of them is reached by scrolling", { skip }, async (t) => {
  const app = await launchWithAccount("webhook-endpoints", { flags: ["--webhook-endpoints", "500"] });
  t.after(() => app.close());
  const { session, fake } = app;

  const held = await fake.records("webhook-endpoints");
  assert.ok(held.length > 500, `the service holds ${held.length} endpoints`);
  await session.waitFor(byText("All Webhook Endpoints"));
  assert.equal(await session.scrollUntilRows(held.length), held.length);
  await session.waitFor(containingText(held.at(-1).id, "tr"));
});
