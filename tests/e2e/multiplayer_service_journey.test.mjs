// A self-hosted service that holds many accounts refuses every request whose path does not name
// the account; the operator adds such a service by its domain and works with it at once.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  containingText,
  dialog,
  launchApp,
  missingPrerequisite,
  startFakeKeygen,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

test("an account on a multiplayer service lists and creates products", { skip }, async (t) => {
  const credentials = { token: "multiplayer-token-3c7d", account: "acct-multiplayer" };
  const fake = await startFakeKeygen({ ...credentials, flags: ["--mode", "multiplayer"] });
  t.after(() => fake.stop());
  const app = await launchApp();
  t.after(() => app.close());
  const { session } = app;

  await session.waitForShow();
  await session.click(byText("Connect Your First Account", "button"));
  await session.fillAccountDialog({ name: "Shared service", ...credentials, url: fake.url });
  await session.waitFor(byText("Dashboard"));

  await session.click(`//a[normalize-space()='Products']`);
  await session.waitFor(containingText("Desktop Studio", "td"));

  await session.click(byText("Add Product", "button"));
  const create = dialog("Create New Product");
  await session.type(`${create}${byLabel("Product Name *")}`, "Shared Product");
  await session.click(`${create}${byText("Create Product", "button")}`);
  await session.waitFor(byText('Product "Shared Product" created successfully!'));
  await session.waitFor(containingText("Shared Product", "td"));
  const named = (await fake.records("products")).filter((record) => record.attributes.name === "Shared Product");
  assert.equal(named.length, 1, "the service holds the new product once");
});
