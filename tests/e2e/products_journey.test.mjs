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

test("a product is created, read, edited and deleted through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("products");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Products"));
  const product = async (id) => (await fake.records("products")).find((record) => record.id === id);

  await session.click(byText("Add Product", "button"));
  const create = dialog("Create New Product");
  await session.type(`${create}${byLabel("Product Name *")}`, "Journey Product");
  await session.type(`${create}${byLabel("Product URL (Optional)")}`, "https://journey.example/app");
  await session.click(`${create}${byText("Linux", "label")}`);
  await session.click(`${create}${byText("Create Product", "button")}`);
  await session.waitFor(byText('Product "Journey Product" created successfully!'));
  await session.waitFor(containingText("Journey Product", "td"));
  const created = (await fake.records("products")).find((record) => record.attributes.name === "Journey Product");
  assert.ok(created, "the service holds the new product");
  assert.equal(created.attributes.name, "Journey Product");
  assert.equal(created.attributes.url, "https://journey.example/app");
  assert.deepEqual(created.attributes.platforms, ["linux"]);

  await session.chooseFromRowMenu("Journey Product", "View Details");
  const details = dialog("Product Details");
  await session.waitFor(`${details}${byText(created.id)}`);
  await session.waitFor(`${details}${containingText("https://journey.example/app")}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  await session.chooseFromRowMenu("Journey Product", "Edit Product");
  const edit = dialog("Edit Product");
  await session.waitForValue(`${edit}${byLabel("Product Name *")}`, "Journey Product");
  await session.type(`${edit}${byLabel("Product Name *")}`, "Renamed Product");
  await session.click(`${edit}${byText("Update Product", "button")}`);
  await session.waitFor(byText('Product "Renamed Product" updated successfully!'));
  await session.waitFor(containingText("Renamed Product", "td"));
  const edited = await product(created.id);
  assert.equal(edited.attributes.name, "Renamed Product");
  assert.equal(edited.attributes.url, "https://journey.example/app");

  await session.chooseFromRowMenu("Renamed Product", "Delete Product");
  const remove = dialog("Delete Product");
  await session.type(`${remove}//input[@id='confirmation']`, "Renamed Product");
  await session.click(`${remove}${byText("Yes, Delete Product", "button")}`);
  await session.waitFor(containingText("Renamed Product", "td"), false);
  assert.equal(await product(created.id), undefined);
});
