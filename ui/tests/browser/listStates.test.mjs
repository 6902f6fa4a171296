import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { choose, inputsOf, loadedRows, screenPath, scrollUntilRows, settle, useBrowser, waitForValue, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

const STAMPS = { created: "2026-01-05T10:00:00Z", updated: "2026-01-06T10:00:00Z" };
const PRODUCTS = [{ id: "prod-1", name: "Studio Pro", code: null, distribution_strategy: "licensed", url: null, platforms: [], permissions: [], metadata: null, ...STAMPS }];
const LONG = "a-rather-long-name-that-widens-its-column";

const license = (n) => ({
  id: `lic-${n}-${LONG}`, key: `KEY-${LONG}-${n}`, name: `${LONG} ${n}`, expiry: null, status: "ACTIVE", uses: 0, max_machines: 3,
  max_cores: null, max_uses: null, max_processes: null, max_users: null, protected: false, suspended: false, permissions: null,
  policy: "pol-1", metadata: null, account_id: "acc", product_id: "prod-1", group_id: null, owner_id: null,
});
const policy = (n) => ({
  id: `pol-${n}`, name: `${LONG} ${n}`, product_id: "prod-1", duration: 400 * 86_400, strict: true, floating: true, protected: true,
  encrypted: true, max_machines: 10, authentication_strategy: "Mixed", expiration_strategy: "MaintainAccess", metadata: null, ...STAMPS,
});

const machine = (n) => ({
  id: `mach-${n}`, fingerprint: `fp-${LONG}-${n}`, name: `${LONG} ${n}`, platform: "linux/amd64", hostname: null, ip: null, cores: 8,
  metadata: null, require_heartbeat: true, heartbeat_status: "NOT_STARTED", heartbeat_duration: null, ...STAMPS,
});

describe("filtered empty lists", () => {
  for (const [screen, list, filter, choice, all] of [
    ["licenses", "license.list_licenses", "Filter by status", "Suspended", "All Statuses"],
    ["policies", "policy.list_policies", "Filter by product", "Studio Pro", "All Products"],
    ["machines", "machine.list_machines", "Filter by product", "Studio Pro", "All Products"],
  ]) {
    const things = screen;
    it(`${screen}: say the filters matched nothing, and the usual text without filters`, async () => {
      const page = await harness.open(
        screenPath(screen),
        withData({ tables: { "product.list_products": PRODUCTS }, answers: { [list]: { data: [] } } }),
      );
      const unfiltered = page.getByRole("heading", { name: `No ${things} found` });
      await unfiltered.waitFor();
      await choose(page, filter, choice);
      await page.getByRole("heading", { name: `No ${things} match the filters` }).waitFor();
      await page.getByText(`Change or clear the filters to see other ${things}.`).waitFor();
      await choose(page, filter, all);
      await unfiltered.waitFor();
    });
  }
});

describe("a filter chosen by keyboard", () => {
  for (const [screen, list, filter, choice] of [
    ["licenses", "license.list_licenses", "Filter by status", "Suspended"],
    ["policies", "policy.list_policies", "Filter by product", "Studio Pro"],
  ]) {
    it(`${screen}: the focus goes back to the filter once the list of choices closes`, async () => {
      const page = await harness.open(
        screenPath(screen),
        withData({ tables: { "product.list_products": PRODUCTS, [list]: [] } }),
      );
      const trigger = page.getByLabel(filter, { exact: true });
      await trigger.focus();
      // Opened, narrowed by typing and chosen with the keyboard alone.
      await page.keyboard.press("Enter");
      await page.getByRole("option", { name: choice, exact: true }).waitFor();
      await page.keyboard.type(choice);
      await page.keyboard.press("Enter");
      await page.getByRole("option", { name: choice, exact: true }).waitFor({ state: "detached" });
      await settle(page);
      assert.equal(await trigger.evaluate((element) => element === document.activeElement), true);
      assert.match(await trigger.textContent(), new RegExp(choice));
    });
  }
});

describe("the smallest window, 800 x 600", () => {
  const viewport = { width: 800, height: 600 };
  const user = (n) => ({
    id: `user-${n}`, email: `${LONG}.${n}@studio.example`, first_name: null, last_name: null, full_name: `${LONG} ${n}`, status: "active",
    role: "support-agent", permissions: ["a", "b"], metadata: null, ...STAMPS,
  });
  const endpoint = (n) => ({
    id: `ep-${n}-${LONG}`, url: `https://hooks.example.com/${LONG}/${n}`, subscriptions: ["license.validation.succeeded", "machine.heartbeat.reset", "*"],
    signature_algorithm: "RsaPssSha256", ...STAMPS,
  });
  const event = (n) => ({
    id: `evt-${n}-${LONG}`, event: "license.validation.succeeded", status: "delivering", endpoint: `https://hooks.example.com/${LONG}`,
    last_response_code: 204, last_response_body: null, payload: null, ...STAMPS,
  });
  const rows = (make) => Array.from({ length: 3 }, (_, index) => make(index + 1));

  for (const [screen, list, make] of [
    ["licenses", "license.list_licenses", license],
    ["policies", "policy.list_policies", policy],
    ["machines", "machine.list_machines", machine],
    ["users", "user.list_users", user],
    ["webhook-endpoints", "webhook_endpoint.list_webhook_endpoints", endpoint],
    ["webhook-events", "webhook_events.list_webhook_events", event],
  ]) {
    it(`${screen}: the row menus stay in view and the table scrolls sideways to its last column`, async () => {
      const page = await harness.open(screenPath(screen), withData({ tables: { [list]: rows(make), "product.list_products": PRODUCTS } }), viewport);
      await page.locator("tbody tr").nth(2).waitFor();
      // Names asked for by id wait a moment in view, and widen their columns once they come.
      await page.waitForFunction(() => ![...document.querySelectorAll("tbody td")].some((cell) => cell.textContent.trim() === "Loading..."));
      const layout = () =>
        page.locator("table").evaluate((table) => {
          const box = table.parentElement;
          const area = box.getBoundingClientRect();
          const menus = [...table.querySelectorAll("tbody button[aria-label^='Actions for ']")].map((button) => button.getBoundingClientRect());
          const headers = [...table.querySelectorAll("thead th")];
          const last = headers.at(-2).getBoundingClientRect();
          const menuColumn = headers.at(-1).getBoundingClientRect();
          return {
            wider: box.scrollWidth > box.clientWidth,
            menusInView: menus.every((menu) => menu.left >= area.left && menu.right <= area.right && menu.bottom <= innerHeight),
            lastColumnShown: last.left >= area.left && last.right <= menuColumn.left + 1,
          };
        });
      const before = await layout();
      assert.equal(before.wider, true, "the rows are wider than the window leaves them");
      assert.equal(before.menusInView, true, "every row menu is in view before scrolling");
      await page.locator("table").evaluate((table) => {
        table.parentElement.scrollLeft = table.parentElement.scrollWidth;
      });
      const after = await layout();
      assert.equal(after.lastColumnShown, true, "the last column is shown whole once scrolled");
      assert.equal(after.menusInView, true, "every row menu is in view after scrolling");
      await page.getByRole("button", { name: /^Actions for / }).first().click();
      await page.getByRole("menu").waitFor();
    });
  }

  it("licenses: the user-id filter shows its whole placeholder", async () => {
    const page = await harness.open(screenPath("licenses"), withData({ tables: { "license.list_licenses": [] } }), viewport);
    const box = page.getByPlaceholder("Filter by User ID (Press Enter)");
    await box.waitFor();
    const { text, room } = await box.evaluate((input) => {
      const style = getComputedStyle(input);
      const context = document.createElement("canvas").getContext("2d");
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      return { text: context.measureText(input.placeholder).width, room };
    });
    assert.ok(text <= room, `placeholder ${text}px in ${room}px`);
  });
});

describe("the licenses card's header", () => {
  // 640 px wide stands for a 1280 px window drawn at scale 2.
  for (const width of [1280, 640]) {
    it(`at ${width} px: the title and description keep their width, the filter bar wraps under them`, async () => {
      const page = await harness.open(
        screenPath("licenses"),
        withData({ tables: { "license.list_licenses": [license(1)], "product.list_products": PRODUCTS } }),
        { width, height: 800 },
      );
      await page.getByPlaceholder("Filter by User ID (Press Enter)").waitFor();
      const layout = await page.evaluate(() => {
        const exact = (text) => [...document.querySelectorAll("div")].find((node) => node.firstChild?.nodeType === 3 && node.firstChild.textContent === text);
        const title = exact("All Licenses");
        const description = exact("Manage and monitor all your product licenses");
        const words = document.createRange();
        words.selectNodeContents(title.firstChild);
        const bar = document.querySelector("[data-filter-bar]").getBoundingClientRect();
        return {
          titleLines: Math.round(title.getBoundingClientRect().height / parseFloat(getComputedStyle(title).fontSize)),
          titleRoom: title.getBoundingClientRect().width - words.getBoundingClientRect().width,
          descriptionLines: Math.round(description.getBoundingClientRect().height / parseFloat(getComputedStyle(description).lineHeight)),
          barBelow: bar.top >= description.getBoundingClientRect().bottom,
        };
      });
      assert.deepEqual(layout, { ...layout, titleLines: 1, descriptionLines: 1, barBelow: true });
      assert.ok(layout.titleRoom >= 0, `the title is ${-layout.titleRoom} px narrower than its text`);
    });
  }
});

describe("a long list", () => {
  const ROWS = 300;
  // The places (from 1) of the body rows in the page.
  const drawn = (page) =>
    page.locator("tbody tr[aria-rowindex]").evaluateAll((rows) => rows.map((row) => Number(row.getAttribute("aria-rowindex")) - 1));
  const pagesAsked = async (page, list) =>
    (await inputsOf(page, list)).filter((input) => input?.page_number).map((input) => input.page_number);

  // Licenses load the next page when the block after the table comes into view, policies when
  // their third row from the end does.
  for (const [screen, list, make, pageSize] of [
    ["licenses", "license.list_licenses", license, 100],
    ["policies", "policy.list_policies", policy, 100],
  ]) {
    it(`${screen}: holds only the rows near the view and loads page after page at its end`, async () => {
      const rows = Array.from({ length: ROWS }, (_, index) => make(index + 1));
      const page = await harness.open(screenPath(screen), withData({ tables: { [list]: rows, "product.list_products": PRODUCTS } }));
      await scrollUntilRows(page, ROWS);
      // Past the last full page the list asks once more and gets no rows.
      const pages = Array.from({ length: ROWS / pageSize + 1 }, (_, index) => index + 1);
      await waitForValue(() => pagesAsked(page, list), pages, "the pages asked");

      const atEnd = await drawn(page);
      assert.ok(atEnd.length < 80, `${atEnd.length} rows in the page`);
      assert.deepEqual(atEnd, Array.from({ length: atEnd.length }, (_, index) => ROWS - atEnd.length + 1 + index));

      await page.locator("table").evaluate((table) => {
        table.parentElement.scrollTop = 0;
      });
      await waitForValue(async () => (await drawn(page))[0], 1, "the first row drawn");
      const atTop = await drawn(page);
      assert.ok(atTop.length < 80 && !atTop.includes(ROWS), `rows ${atTop[0]} to ${atTop.at(-1)} in the page`);
      assert.equal(await page.locator("table").getAttribute("aria-rowcount"), String(ROWS + 1));
    });
  }

  it("machines: clearing the filters deep in a filtered list starts the whole list at its top, one page asked", async () => {
    const list = "machine.list_machines";
    const rows = Array.from({ length: ROWS }, (_, index) => machine(index + 1));
    const page = await harness.open(screenPath("machines"), withData({ tables: { [list]: rows, "product.list_products": PRODUCTS } }));
    // The whole list read first: its pages stay in the cache while the filter is set.
    await scrollUntilRows(page, ROWS);
    await choose(page, "Filter by product", "Studio Pro");
    await waitForValue(async () => (await inputsOf(page, list)).at(-1)?.product, "prod-1", "the filtered list asked");
    await scrollUntilRows(page, 200);
    await settle(page);
    const before = (await inputsOf(page, list)).length;

    await page.getByRole("button", { name: "Clear filters" }).click();
    await waitForValue(async () => (await drawn(page))[0], 1, "the first row drawn");
    await settle(page);
    assert.equal(await page.locator("table").evaluate((table) => table.parentElement.scrollTop), 0);
    assert.deepEqual(
      (await inputsOf(page, list)).slice(before).map((input) => [input.product, input.page_number]),
      [[null, 1]],
    );
  });
});

describe("records the host could not read", () => {
  const status = (page) => page.getByRole("status").filter({ hasText: "could not be read" });

  it("licenses: pages on past a page with one left out, and says how many were", async () => {
    const list = "license.list_licenses";
    // Pages of 100: the first and second each with one record the host left out, the third short.
    const rows = Array.from({ length: 250 }, (_, index) =>
      index === 40 || index === 160 ? { id: `lost-${index}`, unreadable: true } : license(index + 1),
    );
    const page = await harness.open(screenPath("licenses"), withData({ tables: { [list]: rows, "product.list_products": PRODUCTS } }));
    await scrollUntilRows(page, 248);
    await waitForValue(
      async () => (await inputsOf(page, list)).map((input) => input?.page_number),
      [1, 2, 3],
      "the pages asked",
    );
    await status(page).filter({ hasText: "2 records could not be read and are not shown; the log names each one." }).waitFor();
    assert.equal(await loadedRows(page), 248);
  });

  it("policies: says so of a single record, and nothing of a list whose records all read", async () => {
    const list = "policy.list_policies";
    const page = await harness.open(
      screenPath("policies"),
      withData({ tables: { [list]: [policy(1), { id: "lost", unreadable: true }, policy(2)], "product.list_products": PRODUCTS } }),
    );
    await status(page).filter({ hasText: "1 record could not be read and is not shown; the log names it." }).waitFor();
    assert.equal(await loadedRows(page), 2);

    await page.evaluate((path) => window.__FAKE_SHELL__.setTable(path, []), list);
    await choose(page, "Filter by product", "Studio Pro");
    await page.getByRole("heading", { name: "No policies match the filters" }).waitFor();
    assert.equal(await status(page).count(), 0);
  });
});
