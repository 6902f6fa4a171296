import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byText,
  containingText,
  launchWithAccount,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

test("the last of twelve webhook events is reached by scrolling", { skip }, async (t) => {
  const app = await launchWithAccount("webhook-events");
  t.after(() => app.close());
  const { session, fake } = app;

  // Each retry is one more event: seven make twelve. The page is loaded afresh to show them.
  for (let retry = 0; retry < 7; retry++) await fake.post("webhook-events/wh-ev-failed/actions/retry");
  const held = await fake.records("webhook-events");
  assert.equal(held.length, 12);
  await session.navigate(await session.currentUrl());
  await session.waitForShow();
  await session.waitFor(byText("All Webhook Events"));

  assert.equal(await session.scrollUntilRows(12), 12);
  const last = held.at(-1);
  await session.waitFor(containingText(last.id, "tr"));
  const shownLast = await session.execute(`return document.querySelector("tbody tr:last-child").cells[0].innerText;`);
  assert.ok(shownLast.includes(last.id), `the table ends with ${last.id}, not ${shownLast}`);
});
