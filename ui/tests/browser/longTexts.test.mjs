import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { choose, openRowMenu, screenPath, useBrowser, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

const NOW = "2026-01-05T10:00:00+00:00";
// Long words without a blank, where nothing but a cut or a break anywhere keeps them in their box.
const LONG_FIRST_NAME = "Maximiliana".repeat(24).slice(0, 255);
const LONG_PRODUCT = "Enterprise".repeat(12);

const USERS = [
  { id: "usr-1", email: "max@example.com", first_name: LONG_FIRST_NAME, last_name: "Long", full_name: null, status: "active", role: "user", permissions: [], created: NOW, updated: NOW },
  { id: "usr-2", email: "amy@example.com", full_name: "Amy Pond", status: "active", role: "admin", permissions: [], created: NOW, updated: NOW },
];
const PRODUCTS = [
  { id: "prod-1", name: LONG_PRODUCT, code: null, distribution_strategy: "LICENSED", url: null, platforms: ["linux"], metadata: null, created: NOW, updated: NOW },
  { id: "prod-2", name: "Short", code: null, distribution_strategy: "OPEN", url: null, platforms: [], metadata: null, created: NOW, updated: NOW },
];

/**
 * The table's box and columns: whether it scrolls sideways, the header cells' right edges past
 * the box's, and each cut text's whole text and whether its box holds all of it.
 */
function tableLayout(page) {
  return page.locator("table").evaluate((table) => {
    const box = table.parentElement.getBoundingClientRect();
    return {
      overflows: table.parentElement.scrollWidth > table.parentElement.clientWidth,
      headersPastTheBox: [...table.querySelectorAll("thead th")].filter((th) => th.getBoundingClientRect().right > box.right + 0.5).length,
      cut: [...table.querySelectorAll("tbody [title]")].map((node) => ({ title: node.getAttribute("title"), clipped: node.scrollWidth > node.clientWidth })),
    };
  });
}

describe("long texts", () => {
  for (const [screen, config, longText] of [
    ["users", withData({ tables: { "user.list_users": USERS } }), `${LONG_FIRST_NAME} Long`],
    ["products", withData({ tables: { "product.list_products": PRODUCTS } }), LONG_PRODUCT],
  ]) {
    it(`are cut in the ${screen} table, whole on hover, and leave every column in view`, async () => {
      const page = await harness.open(screenPath(screen), config);
      await page.locator(`tbody [title="${longText}"]`).waitFor();
      const layout = await tableLayout(page);
      assert.equal(layout.overflows, false, "the table does not scroll sideways");
      assert.equal(layout.headersPastTheBox, 0);
      assert.deepEqual(layout.cut.find((entry) => entry.title === longText), { title: longText, clipped: true });
    });
  }

  it("keep a chosen product inside the policy dialog", async () => {
    const page = await harness.open(screenPath("policies"), withData({ tables: { "product.list_products": PRODUCTS, "policy.list_policies": [] } }));
    await page.getByRole("button", { name: "Add Policy" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Policy Name *").waitFor();
    await choose(page, "Product *", LONG_PRODUCT, dialog);
    await dialog.getByLabel("Product *").filter({ hasText: LONG_PRODUCT }).waitFor();
    const boxes = await dialog.evaluate((node) => {
      const trigger = node.querySelector("#policy-product");
      return { dialog: node.getBoundingClientRect().toJSON(), trigger: trigger.getBoundingClientRect().toJSON(), scrolls: node.scrollWidth > node.clientWidth };
    });
    assert.ok(boxes.dialog.width <= 512, `the dialog stays 512 px wide at most: ${boxes.dialog.width}`);
    assert.ok(boxes.trigger.right <= boxes.dialog.right, `the choice ends inside the dialog: ${boxes.trigger.right} > ${boxes.dialog.right}`);
    assert.equal(boxes.scrolls, false);
  });

  it("show whole in the details, wrapped inside the dialog", async () => {
    const page = await harness.open(
      screenPath("products"),
      withData({ tables: { "product.list_products": PRODUCTS }, answers: { "service_info.supports_product_code": { data: true } } }),
    );
    await page.locator(`tbody [title="${LONG_PRODUCT}"]`).waitFor();
    await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "View Details" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText(LONG_PRODUCT, { exact: true }).waitFor();
    const fits = await dialog.evaluate((node) => {
      const box = node.getBoundingClientRect();
      const inside = [...node.querySelectorAll("*")].every((child) => child.getBoundingClientRect().right <= box.right + 0.5);
      return { inside, width: box.width, scrolls: node.scrollWidth > node.clientWidth };
    });
    assert.deepEqual(fits, { inside: true, width: fits.width, scrolls: false });
  });
});

describe("a name holding a right-to-left override", () => {
  // Shown reversed itself, as the character asks, but nothing after it may be.
  const NAME = "\u202Egnp.exe";
  const LICENSE = { id: "lic-1", name: NAME, key: "K-1", status: "ACTIVE", protected: false, policy: "pol-1", product_id: "prod-1", created: NOW, updated: NOW };
  const USER = { id: "usr-1", email: "ann@example.com", full_name: NAME, status: "active", role: "user", permissions: [], created: NOW, updated: NOW };

  /** The name's right edge in `element`, and the left edge of each of `words` after it, as drawn. */
  const layoutAfterName = (element, [name, words]) => {
    const texts = [];
    const walker = document.createTreeWalker(element, 4 /* NodeFilter.SHOW_TEXT */);
    for (let node = walker.nextNode(), at = 0; node; at += node.data.length, node = walker.nextNode()) texts.push({ node, at });
    const whole = texts.map(({ node }) => node.data).join("");
    const box = (from, length) => {
      const { node, at } = texts.findLast((text) => text.at <= from);
      const range = document.createRange();
      range.setStart(node, from - at);
      range.setEnd(node, from - at + length);
      return range.getBoundingClientRect();
    };
    const nameAt = whole.indexOf(name);
    let from = nameAt + name.length;
    const lefts = words.map((word) => {
      from = whole.indexOf(word, from);
      return box(from, word.length).left;
    });
    return { nameRight: box(nameAt, name.length).right, lefts };
  };

  // Longer than the table shows: cut, with "..." after it.
  const ENDPOINT = { id: "ep-1", url: `https://hooks.example.com/${NAME}/${"x".repeat(40)}`, subscriptions: ["*"], signature_algorithm: "Ed25519", created: NOW, updated: NOW };

  for (const [where, screen, config, open, holder, words] of [
    [
      "a table cell that cuts it", "webhook-endpoints", withData({ tables: { "webhook_endpoint.list_webhook_endpoints": [ENDPOINT] } }),
      async () => {},
      (page) => page.locator("tbody td").first(),
      ["..."],
    ],
    [
      "the prompt of a deletion", "licenses", withData({ tables: { "license.list_licenses": [LICENSE] } }),
      async (page) => {
        await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "Delete License" }).click();
      },
      (page) => page.getByRole("dialog").locator("label[for=confirmation]"),
      ["to", "confirm", "deletion"],
    ],
    [
      "the toast of a ban", "users", withData({ tables: { "user.list_users": [USER] }, answers: { "user.ban_user": { data: { ...USER, status: "banned" } } } }),
      async (page) => {
        await (await openRowMenu(page, 0)).getByRole("menuitem", { name: "Ban User" }).click();
        await page.getByRole("dialog").getByRole("button", { name: "Ban User" }).click();
      },
      (page) => page.locator("[data-sonner-toast] [data-title]"),
      ["banned", "successfully!"],
    ],
  ]) {
    it(`leaves the words after it in order in ${where}`, async () => {
      const page = await harness.open(screenPath(screen), config);
      await page.locator("tbody tr[aria-rowindex]").first().waitFor();
      await open(page);
      const element = holder(page);
      await element.filter({ hasText: NAME }).waitFor();
      const { nameRight, lefts } = await element.evaluate(layoutAfterName, [NAME, words]);
      assert.ok(lefts[0] >= nameRight - 0.5, `"${words[0]}" stands after the name: ${lefts[0]} < ${nameRight}`);
      assert.deepEqual([...lefts].sort((a, b) => a - b), lefts, `the words after the name read left to right: ${lefts}`);
    });
  }
});
