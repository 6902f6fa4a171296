import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  bodyCells, choose, commandsNamed, consoleTexts, headerTexts, inputsOf, loadedRows, menuEntries, openRowMenu,
  screenPath, scrollTableToEnd, scrollUntilRows, settle, trackedEvents, useBrowser, waitForCalls, waitForToast, waitForValue, withData,
} from "./support/browserSuite.mjs";

const harness = useBrowser();

const LIST = "product.list_products";
const CODES = "service_info.supports_product_code";

function product(n, extra = {}) {
  return {
    id: `prod-${String(n).padStart(3, "0")}`,
    name: `Product ${String(n).padStart(3, "0")}`,
    code: null,
    distribution_strategy: "licensed",
    url: null,
    platforms: [],
    permissions: [],
    metadata: null,
    created: "2026-01-05T10:00:00Z",
    updated: "2026-01-06T10:00:00Z",
    ...extra,
  };
}

const STUDIO = product(1, {
  name: "Studio Pro",
  code: "studio-pro",
  distribution_strategy: "open",
  url: "https://studio.example/pro",
  platforms: ["darwin", "windows", "linux", "web", "ios"],
  permissions: ["license.read", "license.validate", "machine.read", "user.read"],
  metadata: { tier: "gold" },
});
const PLAIN = product(2, { name: "Plain", distribution_strategy: null, url: "ftp://files.example/plain" });

const open = (config, viewport) => harness.open(screenPath("products"), config, viewport);
const withProducts = (rows, codes = true, extra = {}) =>
  withData({ tables: { [LIST]: rows }, answers: { [CODES]: { data: codes }, ...extra } });

describe("products list", () => {
  it("shows the skeleton while the first page loads", async () => {
    const page = await open(withData({ answers: { [LIST]: { silent: true }, [CODES]: { data: false } } }));
    await page.getByTestId("list-skeleton").waitFor();
    await page.getByRole("heading", { name: "Products" }).waitFor();
  });

  it("shows the empty state when there are no products", async () => {
    const page = await open(withProducts([]));
    await page.getByRole("heading", { name: "No products found" }).waitFor();
    await page.getByText("Get started by creating your first product to manage your software licenses.").waitFor();
  });

  it("shows the failure and writes it to the console", async () => {
    const page = await open(withData({ answers: { [LIST]: { error: { code: 500, message: "Failed to fetch products: down" } } } }));
    await page.getByText("Failed to load products").waitFor();
    await page.getByText("Failed to fetch products: down").waitFor();
    assert.ok((await consoleTexts(page, "error")).some((text) => text.startsWith("Products error:")));
  });

  for (const [name, codes, headers, firstRow] of [
    [
      "with code support",
      true,
      ["Name", "Code", "Distribution", "Platforms", "Activity"],
      ["Studio Pro https://studio.example/pro", "studio-pro", "Open", "darwin Windows Linux +2 more"],
    ],
    [
      "without code support",
      false,
      ["Name", "Distribution", "Platforms", "Activity"],
      ["Studio Pro https://studio.example/pro", "Open", "darwin Windows Linux +2 more"],
    ],
  ]) {
    it(`shows the columns ${name}`, async () => {
      const page = await open(withProducts([STUDIO, PLAIN], codes));
      await page.getByText("All Products").waitFor();
      await page.getByRole("cell", { name: /Studio Pro/ }).first().waitFor();
      await waitForCalls(page, CODES, 2); // asked again when the page mounts
      assert.deepEqual(await headerTexts(page), headers);
      const cells = await bodyCells(page);
      assert.deepEqual(cells[0].slice(0, firstRow.length), firstRow);
      assert.equal(cells[1][codes ? 2 : 1], "—");
    });
  }

  it("fetches further pages as the list scrolls and ends after a short page", async () => {
    const rows = Array.from({ length: 225 }, (_, index) => product(index + 1));
    const page = await open(withProducts(rows), { width: 1280, height: 700 });
    await page.getByRole("cell", { name: "Product 001" }).first().waitFor();
    const pagesAsked = async () =>
      (await inputsOf(page, LIST)).filter((input) => input && input.page_number).map((input) => input.page_number);
    assert.deepEqual(await pagesAsked(), [1]);
    assert.deepEqual((await inputsOf(page, LIST)).find((input) => input.page_number === 1), {
      limit: 100,
      page_size: 100,
      page_number: 1,
    });
    await scrollUntilRows(page, 225);
    await scrollTableToEnd(page);
    await page.getByRole("cell", { name: "Product 225" }).first().waitFor();
    await scrollTableToEnd(page);
    await settle(page);
    assert.deepEqual(await pagesAsked(), [1, 2, 3]);
    assert.equal(await loadedRows(page), 225);
  });

  it("asks for one more page after exactly 100 rows and stops at the empty answer", async () => {
    const page = await open(withProducts(Array.from({ length: 100 }, (_, index) => product(index + 1))), {
      width: 1280,
      height: 2400,
    });
    await page.getByRole("cell", { name: "Product 001" }).first().waitFor();
    await scrollTableToEnd(page);
    await waitForCalls(page, LIST, 2);
    await settle(page);
    const paged = (await inputsOf(page, LIST)).filter((input) => input.page_number);
    assert.deepEqual(paged.map((input) => input.page_number), [1, 2]);
    assert.equal(await loadedRows(page), 100);
  });

  it("sorts by name in both directions and back to the loaded order", async () => {
    const page = await open(withProducts([product(2, { name: "beta" }), product(1, { name: "Alpha" }), product(3, { name: "gamma" })]));
    await page.getByRole("cell", { name: "beta" }).first().waitFor();
    const names = async () => (await bodyCells(page)).map((cells) => cells[0]);
    const header = page.locator("thead th").filter({ hasText: "Name" });
    const expected = [["Alpha", "beta", "gamma"], ["gamma", "beta", "Alpha"], ["beta", "Alpha", "gamma"]];
    for (const order of expected) {
      await header.click();
      assert.deepEqual(await names(), order);
    }
  });

  it("offers the same row menu for every product and copies the id silently", async () => {
    const page = await open(withProducts([STUDIO]));
    const menu = await openRowMenu(page, "Studio Pro");
    assert.deepEqual(await menuEntries(menu), [
      "--",
      "Copy Product ID",
      "--",
      "View Details",
      "Edit Product",
      "--",
      "Delete Product",
    ]);
    await menu.getByRole("menuitem", { name: "Copy Product ID" }).click();
    await waitForValue(() => page.evaluate(() => navigator.clipboard.readText()), STUDIO.id, "the clipboard");
    await settle(page);
    assert.equal(await page.locator("[data-sonner-toast]").count(), 0);
  });
});

describe("product details", () => {
  it("shows every value, opens http addresses through the host and copies the code", async () => {
    const page = await open(withProducts([STUDIO]));
    await (await openRowMenu(page, "Studio Pro")).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog", { name: "Product Details" });
    // Platforms by the form's labels; one the form does not offer as the host sent it.
    for (const text of ["studio-pro", "darwin", "iOS", "+1 more", "Show all (4)"]) {
      await dialog.getByText(text, { exact: true }).first().waitFor();
    }
    assert.equal(await dialog.locator("pre").textContent(), '{\n  "tier": "gold"\n}');
    await dialog.getByRole("button", { name: /Show all/ }).click();
    await dialog.getByText("user.read").waitFor();
    await dialog.getByRole("link", { name: STUDIO.url }).click();
    assert.deepEqual(await commandsNamed(page, "plugin:opener|open_url"), [{ url: STUDIO.url }]);
    await dialog.getByRole("button", { name: "Copy Product Code" }).click();
    await waitForToast(page, "Product code copied to clipboard");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "studio-pro");
  });

  it("shows a non-web address as plain text and no code block without code support", async () => {
    const page = await open(withProducts([PLAIN], false));
    await (await openRowMenu(page, "Plain")).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog", { name: "Product Details" });
    await dialog.getByText(PLAIN.url).waitFor();
    assert.equal(await dialog.getByRole("link").count(), 0);
    assert.equal(await dialog.getByText("Product Code").count(), 0);
    for (const text of ["No platforms specified", "No permissions configured"]) await dialog.getByText(text).waitFor();
  });
});

describe("create product", () => {
  async function openCreate(config) {
    const page = await open(config);
    await page.getByText("All Products").waitFor();
    await page.getByRole("button", { name: "Add Product" }).click();
    const dialog = page.getByRole("dialog", { name: "Create New Product" });
    await dialog.waitFor();
    return { page, dialog };
  }

  for (const [name, fill, message] of [
    ["an empty name", {}, "Product name is required"],
    ["a one-letter name", { "Product Name *": "A" }, "Product name must be at least 2 characters"],
    ["a URL that does not parse", { "Product Name *": "Ok", "Product URL (Optional)": "studio.example" }, "Please enter a valid URL"],
    ["metadata of spaces", { "Product Name *": "Ok", "Metadata (Optional)": "   " }, "Invalid JSON format"],
    ["metadata that is not JSON", { "Product Name *": "Ok", "Metadata (Optional)": "{tier}" }, "Invalid JSON format"],
  ]) {
    it(`refuses ${name}`, async () => {
      const { page, dialog } = await openCreate(withProducts([]));
      for (const [label, value] of Object.entries(fill)) await dialog.getByLabel(label).fill(value);
      await dialog.getByRole("button", { name: "Create Product" }).click();
      await dialog.getByText(message).waitFor();
      assert.deepEqual(await inputsOf(page, "product.create_product"), []);
    });
  }

  it("sends a generated code, the choices and parsed metadata, then toasts, tracks and refetches", async () => {
    const created = product(9, { name: "My Product!" });
    const { page, dialog } = await openCreate(withProducts([], true, { "product.create_product": { data: created } }));
    await dialog.getByLabel("Product Name *").fill("My Product!");
    await choose(page, "Distribution Strategy", "Closed", dialog);
    await dialog.getByLabel("Windows").check();
    await dialog.getByLabel("macOS").check();
    await dialog.getByLabel("Windows").uncheck();
    await dialog.getByLabel("Linux").check();
    await dialog.getByLabel("Product URL (Optional)").fill("mailto:sales@studio.example");
    await dialog.getByLabel("Metadata (Optional)").fill('{"tier": 2}');
    const listsBefore = (await inputsOf(page, LIST)).length;
    await dialog.getByRole("button", { name: "Create Product" }).click();
    await waitForToast(page, 'Product "My Product!" created successfully!');
    const [input] = await inputsOf(page, "product.create_product");
    assert.match(input.code, /^my-product-[0-9a-z]+$/);
    assert.deepEqual(input, {
      name: "My Product!",
      code: input.code,
      distribution_strategy: "closed",
      platforms: ["macos", "linux"],
      url: "mailto:sales@studio.example",
      permissions: [],
      metadata: { tier: 2 },
    });
    assert.deepEqual(await trackedEvents(page), ["Product Created"]);
    assert.ok((await inputsOf(page, LIST)).length > listsBefore, "the paged list is fetched again");
    await dialog.waitFor({ state: "detached" });
  });

  it("sends the empty code without code support and offers no code field", async () => {
    const { page, dialog } = await openCreate(withProducts([], false, { "product.create_product": { data: product(9) } }));
    assert.equal(await dialog.getByLabel("Product Code (Optional)").count(), 0);
    await dialog.getByLabel("Product Name *").fill("Anything");
    await dialog.getByRole("button", { name: "Create Product" }).click();
    await waitForToast(page, "created successfully!");
    const [input] = await inputsOf(page, "product.create_product");
    assert.equal(input.code, "");
    assert.equal(input.url, null);
    assert.equal(input.metadata, null);
  });

  it("shows the host's refusal inline, keeps it across Escape and clears it with Cancel", async () => {
    const refusal = "Failed to create product: code has already been taken";
    const { page, dialog } = await openCreate(
      withProducts([], true, { "product.create_product": { error: { code: 422, message: refusal } } }),
    );
    await dialog.getByLabel("Product Name *").fill("Taken");
    await dialog.getByLabel("Product Code (Optional)").fill("taken");
    await dialog.getByRole("button", { name: "Create Product" }).click();
    await dialog.getByText(refusal).waitFor();
    assert.equal(await dialog.getByLabel("Product Name *").inputValue(), "Taken");
    assert.ok((await consoleTexts(page, "error")).some((text) => text.startsWith("Product creation failed:")));
    assert.deepEqual(await trackedEvents(page), []);
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Add Product" }).click();
    await dialog.getByText(refusal).waitFor();
    assert.equal(await dialog.getByLabel("Product Name *").inputValue(), "");
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("button", { name: "Add Product" }).click();
    await dialog.getByLabel("Product Name *").waitFor();
    assert.equal(await dialog.getByText(refusal).count(), 0);
  });

  it("fills the code from the name with Generate", async () => {
    const { dialog } = await openCreate(withProducts([]));
    await dialog.getByLabel("Product Name *").fill("  A very long product name indeed ");
    await dialog.getByRole("button", { name: "Generate" }).click();
    assert.match(await dialog.getByLabel("Product Code (Optional)").inputValue(), /^a-very-long-product--[0-9a-z]+$/);
  });
});

describe("edit product", () => {
  it("starts from the record and sends every field, keeping a platform the form does not offer", async () => {
    const updated = { ...STUDIO, name: "Studio Max" };
    const page = await open(withProducts([STUDIO], false, { "product.update_product": { data: updated } }));
    await (await openRowMenu(page, "Studio Pro")).getByRole("menuitem", { name: "Edit Product" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit Product" });
    assert.equal(await dialog.getByLabel("Product Name *").inputValue(), "Studio Pro");
    assert.equal(await dialog.getByLabel("Product Code (Optional)").inputValue(), "studio-pro");
    assert.equal(await dialog.getByRole("button", { name: "Generate" }).count(), 0);
    assert.equal(await dialog.getByLabel("Metadata (Optional)").inputValue(), '{\n  "tier": "gold"\n}');
    assert.equal(await dialog.getByLabel("Windows").isChecked(), true);
    assert.equal(await dialog.getByLabel("darwin").isChecked(), true);
    await dialog.getByLabel("Product Name *").fill("Studio Max");
    await dialog.getByLabel("Windows").uncheck();
    await dialog.getByLabel("Product URL (Optional)").fill("");
    await dialog.getByRole("button", { name: "Update Product" }).click();
    await waitForToast(page, 'Product "Studio Max" updated successfully!');
    assert.deepEqual(await inputsOf(page, "product.update_product"), [
      [
        STUDIO.id,
        {
          name: "Studio Max",
          code: "studio-pro",
          distribution_strategy: "open",
          platforms: ["darwin", "linux", "web", "ios"],
          url: null,
          permissions: STUDIO.permissions,
          metadata: { tier: "gold" },
        },
      ],
    ]);
    assert.deepEqual(await trackedEvents(page), ["Product Updated"]);
  });

  it("sends licensed for a product without a distribution strategy", async () => {
    const page = await open(withProducts([PLAIN], false, { "product.update_product": { data: PLAIN } }));
    await (await openRowMenu(page, "Plain")).getByRole("menuitem", { name: "Edit Product" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit Product" });
    await dialog.getByRole("button", { name: "Update Product" }).click();
    await waitForToast(page, "updated successfully!");
    const [[, changes]] = await inputsOf(page, "product.update_product");
    assert.equal(changes.distribution_strategy, "licensed");
    assert.equal(changes.code, null);
  });
});

describe("delete product", () => {
  async function openDelete(rows, answer) {
    const page = await open(withProducts(rows, true, { "product.delete_product": answer }));
    await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "Delete Product" }).click();
    const dialog = page.getByRole("dialog", { name: "Delete Product" });
    await dialog.waitFor();
    return { page, dialog, confirm: dialog.getByRole("button", { name: "Yes, Delete Product" }) };
  }

  it("enables the button only for the exact name and deletes by id", async () => {
    const { page, dialog, confirm } = await openDelete([STUDIO], { data: null });
    for (const [typed, enabled] of [["", false], ["studio pro", false], ["Studio", false], ["  Studio Pro ", true]]) {
      await dialog.getByPlaceholder("Enter product name").fill(typed);
      assert.equal(await confirm.isEnabled(), enabled, `typed ${JSON.stringify(typed)}`);
    }
    await confirm.click();
    await dialog.waitFor({ state: "detached" });
    assert.deepEqual(await inputsOf(page, "product.delete_product"), [STUDIO.id]);
    assert.deepEqual(await trackedEvents(page), ["Product Deleted"]);
  });

  it("asks for the id when the name is blank", async () => {
    const blank = product(99, { name: "   " });
    const { dialog, confirm } = await openDelete([blank], { data: null });
    await dialog.getByPlaceholder("Enter product ID").fill("   ");
    assert.equal(await confirm.isEnabled(), false);
    await dialog.getByPlaceholder("Enter product ID").fill(blank.id);
    assert.equal(await confirm.isEnabled(), true);
  });

  it("shows the native alert with the host's reason on failure and stays open with the typed name", async () => {
    const { page, dialog, confirm } = await openDelete([STUDIO], { error: { code: 422, message: "Failed to delete product: in use" } });
    const alerts = [];
    page.on("dialog", (alert) => {
      alerts.push(alert.message());
      void alert.dismiss();
    });
    await dialog.getByPlaceholder("Enter product name").fill("Studio Pro");
    await confirm.click();
    await confirm.getByText("Yes, Delete Product").waitFor();
    assert.deepEqual(alerts, ["Failed to delete product. Please try again.\n\nFailed to delete product: in use"]);
    assert.equal(await dialog.getByPlaceholder("Enter product name").inputValue(), "Studio Pro");
    assert.deepEqual(await trackedEvents(page), []);
  });
});
