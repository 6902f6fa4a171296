import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byText,
  containingText,
  detailValue,
  dialog,
  launchWithAccount,
  menuItem,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

/**
 * Scrolls the element at an XPath to the middle of the scrolling areas around it: the driver
 * leaves one that sits low in the details dialog's body half hidden and refuses to click it.
 */
async function reveal(session, xpath) {
  await session.find(xpath);
  await session.execute(
    `document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null)
       .singleNodeValue.scrollIntoView({ block: "center" });`,
    [xpath],
  );
}

test("webhook events are read, retried and deleted through their screen", { skip }, async (t) => {
  const app = await launchWithAccount("webhook-events");
  t.after(() => app.close());
  const { session, fake } = app;
  const events = () => fake.records("webhook-events");
  const row = (id) => containingText(id, "tr");

  await session.waitFor(byText("All Webhook Events"));
  const held = await events();
  assert.ok(held.length > 0, "the service holds events to show");
  // Event names read as the endpoint form labels them (license.created as License Created), also
  // the usage event, which the form does not offer.
  const label = (name) => name.split(".").map((word) => word[0].toUpperCase() + word.slice(1)).join(" ");
  for (const event of held) await session.waitFor(`${row(event.id)}${containingText(label(event.attributes.event), "td")}`);
  await session.waitFor(`${row("wh-ev-delivered")}${byText("Delivered", "td")}`);
  await session.waitFor(`${row("wh-ev-failing")}${byText("Failing", "td")}`);
  await session.waitFor(`${row("wh-ev-failing")}${byText("503", "td")}`);
  await session.waitFor(`${row("wh-ev-delivering")}${byText("—", "td")}`);

  // A delivered event offers no retry.
  await session.openRowMenu("wh-ev-delivered", "View Details");
  await session.waitFor(menuItem("Retry"), false);
  await session.execute("document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));");
  await session.waitFor(menuItem("View Details"), false);

  await session.chooseFromRowMenu("wh-ev-failing", "View Details");
  const details = dialog("Webhook Event Details");
  await session.waitFor(`${details}${detailValue("Event ID")}[normalize-space()='wh-ev-failing']`);
  await session.waitFor(`${details}${detailValue("Event Type")}[normalize-space()='User Banned']`);
  await session.waitFor(`${details}${detailValue("Status")}[normalize-space()='Failing']`);
  await session.waitFor(`${details}${detailValue("Endpoint")}[normalize-space()='https://hooks.example.org/all']`);
  await session.waitFor(`${details}${detailValue("Response Code")}[normalize-space()='503']`);
  // A response body that is not JSON is shown as it came.
  await session.waitFor(`${details}${detailValue("Response Body")}${byText("<html>unavailable</html>", "pre")}`);
  // The payload text is shown as a tree: its first level open, deeper levels opened on demand.
  const payload = `${details}//*[@data-testid='json-tree']`;
  await session.waitFor(`${payload}${containingText("meta:", "button")}`);
  await session.waitFor(`${payload}${containingText("wh-ev-failing-subject")}`, false);
  await reveal(session, `${payload}${containingText("data:", "button")}`);
  await session.click(`${payload}${containingText("data:", "button")}`);
  await session.waitFor(`${payload}${containingText('id: "wh-ev-failing-subject"', "div")}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  // The service answers a retry with a new delivery of the same event, which the list then shows.
  await session.chooseFromRowMenu("wh-ev-failed", "Retry");
  await session.waitFor(byText("Webhook event retry initiated successfully"));
  const known = new Set(held.map((event) => event.id));
  const retried = (await events()).filter((event) => !known.has(event.id));
  assert.equal(retried.length, 1, "the service saw one retry");
  assert.equal(retried[0].attributes.event, "license.expired");
  assert.equal(retried[0].attributes.status, "DELIVERING");
  await session.waitFor(`${row(retried[0].id)}${byText("Delivering", "td")}`);

  await session.chooseFromRowMenu("wh-ev-delivered", "Delete");
  const remove = dialog("Delete Webhook Event");
  await session.waitFor(`${remove}${containingText("Event: License Created")}`);
  await session.waitFor(`${remove}${containingText("ID: wh-ev-delivered")}`);
  await session.click(`${remove}${byText("Delete Event", "button")}`);
  await session.waitFor(byText("Webhook event deleted successfully"));
  await session.waitFor(remove, false);
  await session.waitFor(row("wh-ev-delivered"), false);
  const left = await events();
  assert.equal(left.find((event) => event.id === "wh-ev-delivered"), undefined);
  assert.equal(left.length, held.length, "one retry added, one event deleted");
});
