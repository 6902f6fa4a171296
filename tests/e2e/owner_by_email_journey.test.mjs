import assert from "node:assert/strict";
import { test } from "node:test";

import { byLabel, byText, dialog, launchWithAccount, missingPrerequisite, option } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

// The service lists the newest first: the first user made is the last of 10,000 listed, a hundred
// pages down the owner choice.
const USERS = 10000;
const EMAIL = "user1@example.org";

test("a license's owner is found by its whole e-mail address in one request, and saved by its id", { skip }, async (t) => {
  const app = await launchWithAccount("licenses", { flags: ["--users", String(USERS)] });
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Licenses"));
  await session.click(byText("Add License", "button"));
  const create = dialog("Create New License");
  await session.type(`${create}${byLabel("License Name")}`, "Owner Seat");
  await session.click(`${create}${byLabel("Owner")}`);
  const search = "//input[@aria-label='Search users']";
  await session.waitFor(search);
  const before = (await fake.requests()).length;
  await session.paste(search, EMAIL);
  await session.click(option(EMAIL));
  await session.waitFor(`${create}${byLabel("Owner")}[normalize-space()='${EMAIL}']`);
  const searched = (await fake.requests()).slice(before);
  // One request by the address, its "@" as it is in a path segment, and no page of the list.
  assert.deepEqual(
    searched.filter((line) => /\/users[/?]/.test(line)),
    [`GET /v1/users/${EMAIL}`],
  );

  await session.click(`${create}${byLabel("Policy *")}`);
  await session.click(option("Standard"));
  await session.waitFor(`${create}${byLabel("Policy *")}[normalize-space()='Standard']`);
  await session.click(`${create}${byText("Create License", "button")}`);
  await session.waitFor(byText('License "Owner Seat" created successfully!'));
  const owner = (await fake.records("users")).find((record) => record.attributes.email === EMAIL);
  const created = (await fake.records("licenses")).find((record) => record.attributes.name === "Owner Seat");
  assert.equal(created?.relationships.owner.data.id, owner.id, "the owner is sent by its id, not its e-mail");
});
