import assert from "node:assert/strict";
import { test } from "node:test";

import { byText, containingText, launchWithAccount, missingPrerequisite } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

// Just past the hundredth page of 20, after which the service numbers no page.
const LICENSES = 2010;

test("the licenses screen scrolls past its hundredth page to the last license", { skip }, async (t) => {
  const app = await launchWithAccount("licenses", { flags: ["--licenses", String(LICENSES)] });
  t.after(() => app.close());
  const { session, fake } = app;

  const held = await fake.records("licenses");
  assert.ok(held.length > 2000, `the service holds ${held.length} licenses`);
  await session.waitFor(byText("All Licenses"));
  assert.equal(await session.scrollUntilRows(held.length), held.length);

  // Every license once, in the service's order, the last one last.
  const shown = await session.tableRowNames();
  assert.deepEqual(shown, held.map((license) => license.attributes.name || "Unnamed License"));
  await session.waitFor(containingText(held.at(-1).attributes.name, "td"));
});
