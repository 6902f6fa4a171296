// Drives the real window through the whole-program harness against an account of real size
// (100,000 licenses, 1,000 policies, 10,000 users) whose service takes 60 requests a minute and
// refuses the others: the licenses screen, its first views read, then scrolled to row 2,000. The
// requests for license pages against the pages the scroll needed, what the drawn rows read after
// the scroll stopped (a "No User" or "Unknown Policy" is wrong: every license has both), whether
// the window said that the limit holds, and when the names came. Prints figures and the ratio
// with its target, asserts nothing.
import { readFile } from "node:fs/promises";
import { setTimeout as sleep } from "node:timers/promises";

import { launchWithAccount, missingPrerequisite } from "../tests/e2e/harness.mjs";
import { ratioLine } from "./floor.mjs";
import { DRAWN_CELLS, scrollToRow } from "./table_scroll.mjs";

const SEED = { licenses: 100000, policies: 1000, users: 10000 };
const PER_MINUTE = 60;
const [TARGET_ROW, STEP_PX] = [2000, 400];
const TARGET_PAGE_RATIO = 3;
// A held page waits for the end of the service's minute, and a refusal after it for one more.
const STALL_MS = 150000;
// How long the names may take once the scroll stopped: what is missing comes a minute's requests at a time.
const NAMES_WAIT_MS = 240000;
const WRONG_NAMES = ["No User", "Unknown Policy", "Unknown Product"];
// Views read one after another before the scroll, each until its names came or for this long.
const [VIEWS_READ, READ_MS] = [3, 20000];

const missing = missingPrerequisite({ fakeService: true });
if (missing) {
  console.error(`rate_limited_scroll: cannot measure: ${missing}`);
  process.exit(1);
}

const licensePage = /^GET \/v1\/(accounts\/[^/]+\/)?licenses\?/;
const NEXT_VIEW = `
  let box = document.querySelector("table").parentElement;
  while (box && getComputedStyle(box).overflowY !== "auto") box = box.parentElement;
  box.scrollTop += box.clientHeight;`;
const STATUS = `return [...document.querySelectorAll("[role=status]")].map((region) => region.textContent.trim()).filter((text) => text.includes("Rate limit exceeded")).join(" | ");`;

/** What the drawn rows' names read: wrong ones, ones still looked for, and the rows. */
async function names(session) {
  const rows = await session.execute(DRAWN_CELLS);
  const cells = rows.flat();
  return {
    rows: rows.length,
    wrong: cells.filter((text) => WRONG_NAMES.includes(text)).length,
    looking: cells.filter((text) => text === "Loading...").length,
  };
}

const app = await launchWithAccount("licenses", {
  flags: [
    "--licenses", String(SEED.licenses), "--policies", String(SEED.policies), "--users", String(SEED.users),
    "--rate-limit", String(PER_MINUTE),
  ],
});
try {
  const { session, fake } = app;
  await session.command("POST", "/timeouts", { script: 120000 });
  // The first page may wait out the service's minute too.
  for (let attempt = 1; ; attempt += 1) {
    try {
      await session.waitFor("//tbody/tr[td[2]]");
      break;
    } catch (error) {
      if (attempt === 8) throw error;
    }
  }

  // The operator reads the first views before scrolling on: their names take the minute's
  // requests, so that the limit is met while the scroll needs pages.
  for (let view = 1; view <= VIEWS_READ; view += 1) {
    const reading = performance.now();
    while (performance.now() - reading < READ_MS && (await names(session)).looking > 0) await sleep(500);
    await session.execute(NEXT_VIEW);
    await sleep(1000);
  }

  let saidHeld = 0;
  let lastSaid = "";
  const readStatus = async () => {
    const text = await session.execute(STATUS);
    if (text) {
      saidHeld += 1;
      lastSaid = text;
    }
  };
  const scrolled = await scrollToRow(session, { target: TARGET_ROW, step: STEP_PX, stallMs: STALL_MS, betweenRounds: readStatus });
  const stoppedAt = performance.now();
  await sleep(2000);
  const early = await names(session);
  let settled = early;
  let settledS = null;
  while (performance.now() - stoppedAt < NAMES_WAIT_MS) {
    await readStatus();
    settled = await names(session);
    if (settled.looking === 0 && settled.wrong === 0) {
      settledS = (performance.now() - stoppedAt) / 1000;
      break;
    }
    await sleep(1000);
  }

  // From the service's start: the screen's first pages were asked while the account was added.
  const sent = await fake.requests();
  const pageRequests = sent.filter((line) => licensePage.test(line));
  const pagesNeeded = new Set(pageRequests).size;
  console.log(
    `row ${TARGET_ROW} ${scrolled.reached ? "reached" : `not reached (stopped at row ${scrolled.at})`} in ${scrolled.seconds.toFixed(1)} s ` +
      `under ${PER_MINUTE} requests a minute; ${sent.length} requests to the service in all`,
  );
  console.log(
    `drawn rows 2 s after the scroll stopped: ${early.wrong} wrong names, ${early.looking} names still looked for, among ${early.rows} rows; ` +
      (settledS === null
        ? `after ${NAMES_WAIT_MS / 1000} s: ${settled.wrong} wrong names, ${settled.looking} still looked for`
        : `every name right ${settledS.toFixed(1)} s after the scroll stopped`),
  );
  console.log(`the window said that the limit holds: ${saidHeld > 0 ? `yes, at ${saidHeld} readings ("${lastSaid}")` : "never"}`);
  console.log(`license page requests: ${pageRequests.length}; pages needed: ${pagesNeeded}`);
  ratioLine(`license page requests / pages needed, scrolled to row ${TARGET_ROW} under ${PER_MINUTE} requests a minute`, pageRequests.length / Math.max(1, pagesNeeded), TARGET_PAGE_RATIO);
} finally {
  await app.close();
}
console.log(`load: ${(await readFile("/proc/loadavg", "utf8")).trim()}`);
