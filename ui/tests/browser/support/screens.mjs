// Helpers for the resource screen tests: one active account, fixture rows, menus and calls.
import { ACCOUNT_A, pollUntil, procedureCalls, waitForLog } from "./harness.mjs";

export const ONE_ACCOUNT = { accounts: [ACCOUNT_A], activeId: ACCOUNT_A.id };
export const screenPath = (screen) => `/dashboard/${ACCOUNT_A.id}/${screen}`;

/** Config for one active account with the given procedure answers and tables. */
export function withData({ answers = {}, tables = {}, ...rest } = {}) {
  return { ...ONE_ACCOUNT, answers, tables, ...rest };
}

/** The inputs of every request to one procedure so far. */
export async function inputsOf(page, path) {
  return (await procedureCalls(page)).filter(([, key]) => key === path).map(([, , input]) => input);
}

/** Waits until `count` requests to a procedure have been sent and returns their inputs. */
export async function waitForCalls(page, path, count = 1) {
  await waitForLog(
    page,
    (log) => log.requests.filter((request) => request.params.path === path).length >= count,
    `${count} request(s) to ${path}`,
  );
  return inputsOf(page, path);
}

/** Opens the menu of the row holding `text` (or the body row of that index); returns the menu. */
export async function openRowMenu(page, text) {
  const row = typeof text === "number" ? page.locator("tbody tr").nth(text) : page.getByRole("row").filter({ hasText: text });
  await row.getByRole("button", { name: /^Actions for / }).click();
  const menu = page.getByRole("menu");
  await menu.waitFor();
  return menu;
}

/** The menu's item texts, in order, with "--" for separators. */
export async function menuEntries(menu) {
  return menu.locator("[role=menuitem], [role=separator], [role=group] > div:not([role])").evaluateAll((nodes) =>
    nodes.map((node) => (node.getAttribute("role") === "separator" ? "--" : node.textContent.trim())),
  );
}

export async function toastTexts(page) {
  return page.locator("[data-sonner-toast]").allTextContents();
}

export async function waitForToast(page, text) {
  await page.locator("[data-sonner-toast]").filter({ hasText: text }).first().waitFor();
}

/** Waits for the toast titled `title` and returns the text under its title ("" when none). */
export async function toastDescription(page, title) {
  const toast = page.locator("[data-sonner-toast]").filter({ has: page.locator("[data-title]", { hasText: title }) }).first();
  await toast.waitFor();
  const description = toast.locator("[data-description]");
  return (await description.count()) > 0 ? (await description.textContent()).trim() : "";
}

/** Header texts of the list table, without the menu column. */
export async function headerTexts(page) {
  const texts = await page.locator("thead th:not([data-row-menu])").allTextContents();
  return texts.map((text) => text.trim()).filter((text) => text !== "");
}

/** The text of each cell of the body rows, as arrays, white space runs as one blank. */
export async function bodyCells(page) {
  return page.locator("tbody tr").evaluateAll((rows) =>
    rows.map((row) => [...row.querySelectorAll("td")].map((cell) => cell.innerText.replace(/\s+/g, " ").trim())),
  );
}

/** How many rows the list table holds, drawn or not (the spinner row of a loading page not counted). */
export async function loadedRows(page) {
  return page.locator("table").evaluate((table) => Number(table.getAttribute("aria-rowcount")) - 1);
}

/** Scrolls the list table's box to its end, where the rows not yet drawn come into the page. */
export async function scrollTableToEnd(page) {
  await page.locator("table").evaluate((table) => {
    table.parentElement.scrollTop = table.parentElement.scrollHeight;
  });
}

/**
 * Scrolls the list table to its end until it holds `count` rows (the spinner row of a loading
 * page not counted); each step waits, scrolling, until the rows have grown.
 */
export async function scrollUntilRows(page, count) {
  for (let shown = 0; shown < count; ) {
    const grown = await page.waitForFunction(
      (before) => {
        const table = document.querySelector("table");
        if (!table) return false;
        const loaded = Number(table.getAttribute("aria-rowcount")) - 1;
        table.parentElement.scrollTop = table.parentElement.scrollHeight;
        return loaded > before && loaded;
      },
      shown,
      { polling: "raf" },
    );
    shown = await grown.jsonValue();
  }
}

export async function consoleTexts(page, type) {
  return page.consoleLines.filter((line) => !type || line.type === type).map((line) => line.text);
}

/** Picks an option of a labelled choice. */
export async function choose(page, label, option, scope = page) {
  await scope.getByLabel(label, { exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

/**
 * Resolves once the page has drawn two frames from now and run the tasks queued by then: what
 * was already set off (a render and its effects, an intersection callback, the request it sends)
 * has happened. A check that something did not happen waits on this rather than on a fixed time.
 * `quietMs` first lets the page's own timers of that length run out (a look-up's wait in view).
 */
export async function settle(page, quietMs = 0) {
  if (quietMs > 0) await page.waitForTimeout(quietMs);
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))),
  );
}

/** Waits until `value()` resolves to `expected` (compared as JSON). */
export async function waitForValue(value, expected, description) {
  let current;
  await pollUntil(
    async () => JSON.stringify((current = await value())) === JSON.stringify(expected),
    () => `${description} to be ${JSON.stringify(expected)}: it is ${JSON.stringify(current)}`,
  );
}
