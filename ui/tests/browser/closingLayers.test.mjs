import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { screenPath, settle, useBrowser, withData } from "./support/browserSuite.mjs";

// A closing menu or dialog fades out and stays mounted until the end of its fade is delivered,
// which WebKitGTK does only with the next rendering update: on an idle page that can take
// seconds. These tests hold every fade where it starts, so that a closing layer stays for as long
// as the test needs.
const HOLD_FADES = "[data-state=closed] { animation-play-state: paused !important; }";

const harness = useBrowser();

const PRODUCT = {
  id: "prod-1", name: "Studio", code: null, distribution_strategy: "licensed", url: null, platforms: [],
  permissions: [], metadata: null, created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z",
};

async function openProducts() {
  const page = await harness.open(
    screenPath("products"),
    withData({
      tables: { "product.list_products": [PRODUCT] },
      answers: { "service_info.supports_product_code": { data: true } },
    }),
  );
  await page.getByRole("cell", { name: "Studio", exact: true }).waitFor();
  await page.addStyleTag({ content: HOLD_FADES });
  return page;
}

// By CSS: while a closing menu is mounted, the page behind it is hidden from the accessibility tree.
const rowButton = (page) => page.locator("tr", { hasText: "Studio" }).locator("button[aria-label='Actions for Studio']");
const openMenu = (page) => page.locator("[role=menu][data-state=open]");
const focusInOpenMenu = (page) =>
  page.evaluate(() => document.activeElement?.closest("[role=menu]")?.getAttribute("data-state") === "open");

/** Opens the row menu with one click and checks that it opened, took the focus and works. */
async function expectRowMenuOpens(page) {
  await rowButton(page).click();
  await openMenu(page).waitFor();
  assert.equal(await rowButton(page).getAttribute("aria-expanded"), "true");
  assert.equal(await focusInOpenMenu(page), true, "the menu has the focus");
  await page.keyboard.press("ArrowDown");
  assert.equal(
    await page.evaluate(() => document.activeElement?.getAttribute("role")),
    "menuitem",
    "the keys move through the menu",
  );
}

describe("a closing menu or dialog that still fades", () => {
  for (const [name, close] of [
    ["closed by Escape", async (page) => page.keyboard.press("Escape")],
    [
      "closed by the item that opened the details dialog, which is closed again",
      async (page) => {
        await openMenu(page).getByRole("menuitem", { name: "View Details" }).click();
        const details = page.getByRole("dialog", { name: "Product Details" });
        // The footer's button; the corner one reads "Close" too.
        await details.getByRole("button", { name: "Close", exact: true }).first().click();
        await details.waitFor({ state: "detached" });
      },
    ],
  ]) {
    it(`leaves the row menu reopened meanwhile open and working: ${name}`, async () => {
      const page = await openProducts();
      await rowButton(page).click();
      await openMenu(page).waitFor();
      await close(page);
      await page.locator("[role=menu][data-state=closed]").waitFor({ state: "attached" });

      await expectRowMenuOpens(page);
      await page.keyboard.press("Escape");
      await openMenu(page).waitFor({ state: "detached" });
    });
  }

  it("lets a click through to the page, and the dialog's end leaves the menu it opened alone", async () => {
    const page = await openProducts();
    await page.getByRole("button", { name: "Add Product" }).click();
    const create = page.getByRole("dialog", { name: "Create New Product" });
    await create.getByLabel("Product Name *").waitFor();
    await page.keyboard.press("Escape");
    const closing = page.locator("[role=dialog][data-state=closed]");
    await closing.waitFor({ state: "attached" });

    await expectRowMenuOpens(page);
    // The fade ends: the dialog goes and hands the focus back, which must not close the menu.
    await page.evaluate(() => {
      for (const animation of document.getAnimations()) animation.finish();
    });
    await closing.waitFor({ state: "detached" });
    // The focus is handed back in a task queued as the dialog goes.
    await settle(page);
    assert.equal(await rowButton(page).getAttribute("aria-expanded"), "true");
    assert.equal(await focusInOpenMenu(page), true, "the menu keeps the focus");
    await openMenu(page).getByRole("menuitem", { name: "Edit Product" }).click();
    await page.getByRole("dialog", { name: "Edit Product" }).getByLabel("Product Name *").waitFor();
  });

  it("closes the row menu by a second press on its button, and opens it from the keyboard with the focus handed back", async () => {
    const page = await openProducts();
    await rowButton(page).click();
    await openMenu(page).waitFor();
    await rowButton(page).click();
    await openMenu(page).waitFor({ state: "detached" });
    assert.equal(await rowButton(page).getAttribute("aria-expanded"), "false");

    await rowButton(page).focus();
    await page.keyboard.press("Enter");
    await openMenu(page).waitFor();
    assert.equal(await focusInOpenMenu(page), true, "the menu has the focus");
    assert.equal(await openMenu(page).getAttribute("aria-label"), "Actions for Studio");
    await page.keyboard.press("Escape");
    await openMenu(page).waitFor({ state: "detached" });
    // The focus goes back once the closing menu's fade ends.
    await page.evaluate(() => {
      for (const animation of document.getAnimations()) animation.finish();
    });
    await page.locator("[role=menu]").waitFor({ state: "detached" });
    await settle(page);
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Actions for Studio");
  });
});
