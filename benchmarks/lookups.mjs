// Drives the real window through the whole-program harness against an account of real size
// (100,000 licenses, 1,000 policies, 10,000 users): the licenses screen scrolled to row 5,000,
// the names still unresolved among the drawn rows 2 s after the scroll stops, the by-id look-ups
// the service received per row scrolled past, the requests of a screen shown again and left
// alone, and the web process's memory over three returns to the scrolled screen. Prints figures
// with their targets, asserts nothing.
import { readdir, readFile } from "node:fs/promises";
import { setTimeout as sleep } from "node:timers/promises";

import { byText, launchWithAccount, missingPrerequisite } from "../tests/e2e/harness.mjs";
import { scrollToRow } from "./table_scroll.mjs";

const SEED = { licenses: 100000, policies: 1000, users: 10000 };
const TARGETS = { unresolved: 0, byIdPerRow: 0.2, memoryRatio: 1.1 };
// Scrolled to TARGET_ROW at STEP_PX a frame, names read NAME_WAIT_MS after; a memory reading
// waits SETTLE_MS after the page went idle, since the engine's collector runs on its own timer.
const [TARGET_ROW, STEP_PX, RETURNS, NAME_WAIT_MS, IDLE_MS, SETTLE_MS] = [5000, 400, 3, 2000, 10000, 3000];

const missing = missingPrerequisite({ fakeService: true });
if (missing) {
  console.error(`lookups: cannot measure: ${missing}`);
  process.exit(1);
}

/** VmRSS in kB of the web processes started for the program's private data folder. */
async function webProcessKb(folders) {
  let kb = 0;
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const status = await readFile(`/proc/${entry}/status`, "utf8").catch(() => "");
    if (!/^Name:\s*WebKitWebProces/m.test(status)) continue;
    const environment = await readFile(`/proc/${entry}/environ`, "utf8").catch(() => "");
    if (!environment.includes(`XDG_DATA_HOME=${folders.XDG_DATA_HOME}\0`)) continue;
    kb += Number.parseInt(status.match(/^VmRSS:\s*(\d+)/m)?.[1] ?? "0", 10);
  }
  return kb;
}

const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

const UNRESOLVED = `return [...document.querySelectorAll("tbody td")].filter((cell) => cell.textContent.trim() === "Loading...").length;`;
const DRAWN_ROWS = `return document.querySelectorAll("tbody tr[aria-rowindex]").length;`;

const byIdLine = /^GET \/v1\/(accounts\/[^/]+\/)?(policies|users|products)\/[^/?]+$/;

const app = await launchWithAccount("licenses", {
  flags: ["--licenses", String(SEED.licenses), "--policies", String(SEED.policies), "--users", String(SEED.users)],
});
try {
  const { session, fake, folders } = app;
  await session.command("POST", "/timeouts", { script: 120000 });
  const byIdCount = async () => (await fake.requests()).filter((line) => byIdLine.test(line)).length;
  const requestCount = async () => (await fake.requests()).length;
  const route = await session.execute("return location.pathname;");
  const away = route.replace(/licenses$/, "products");

  // A loaded machine may take longer than one wait to show the first page of 100,000 licenses.
  const shown = async (xpath) => {
    for (let attempt = 1; ; attempt += 1) {
      try {
        return await session.waitFor(xpath);
      } catch (error) {
        if (attempt === 4) throw error;
      }
    }
  };

  /** One visit: shows the screen, scrolls it to TARGET_ROW, waits, reads. */
  const visit = async (label) => {
    await session.openPath(route);
    await shown("//tbody/tr[td[2]]");
    const byIdBefore = await byIdCount();
    const scrolled = await scrollToRow(session, { target: TARGET_ROW, step: STEP_PX, stallMs: 60000 });
    const reachedS = scrolled.seconds;
    const stoppedAt = performance.now();
    await sleep(NAME_WAIT_MS);
    const unresolved = await session.execute(UNRESOLVED);
    const drawn = await session.execute(DRAWN_ROWS);
    let resolvedS = null;
    while (resolvedS === null && performance.now() - stoppedAt < 90000) {
      if ((await session.execute(UNRESOLVED)) === 0) resolvedS = (performance.now() - stoppedAt) / 1000;
      else await sleep(250);
    }
    const byId = (await byIdCount()) - byIdBefore;
    await sleep(SETTLE_MS);
    const webKb = await webProcessKb(folders);
    console.log(
      `${label}: row ${TARGET_ROW} ${scrolled.reached ? "reached" : `not reached (stopped at row ${scrolled.at})`} in ${reachedS.toFixed(1)} s; ` +
        `${unresolved} "Loading..." names among ${drawn} drawn rows ${NAME_WAIT_MS / 1000} s after the scroll stopped (target ${TARGETS.unresolved}); ` +
        `all names on screen ${resolvedS === null ? "not resolved within 90 s" : `resolved ${resolvedS.toFixed(1)} s after it stopped`}; ` +
        `${byId} by-id look-ups, ${(byId / TARGET_ROW).toFixed(3)} per row scrolled past (target at most ${TARGETS.byIdPerRow}); ` +
        `web process ${mb(webKb)} on the scrolled screen`,
    );
    return { webKb, unresolved, byId };
  };

  const leave = async () => {
    await session.openPath(away);
    await shown(byText("All Products"));
    await sleep(SETTLE_MS);
    return webProcessKb(folders);
  };

  await sleep(SETTLE_MS);
  console.log(`web process ${mb(await webProcessKb(folders))} with the licenses screen first shown`);
  const first = await visit("first visit");
  console.log(`web process ${mb(await leave())} ${SETTLE_MS / 1000} s after leaving the scrolled screen`);

  // Shown again and left alone: what it asks for by itself.
  const beforeIdle = await requestCount();
  await session.openPath(route);
  await shown("//tbody/tr[td[2]]");
  await sleep(IDLE_MS);
  console.log(`requests to the service in ${IDLE_MS / 1000} s on the screen shown again and left alone: ${(await requestCount()) - beforeIdle}`);
  console.log(`web process ${mb(await leave())} after leaving it`);

  let last = first;
  for (let round = 1; round <= RETURNS; round += 1) {
    last = await visit(`return ${round}`);
    console.log(`web process ${mb(await leave())} ${SETTLE_MS / 1000} s after leaving it`);
  }
  const ratio = last.webKb / first.webKb;
  console.log(`ratio: web memory on the scrolled screen after ${RETURNS} returns / after the first visit: ${ratio.toFixed(2)} (target at most ${TARGETS.memoryRatio})`);
  console.log(`ratio: by-id look-ups per row scrolled past, first visit: ${(first.byId / TARGET_ROW).toFixed(3)} (target at most ${TARGETS.byIdPerRow})`);
  console.log(`ratio: unresolved names ${NAME_WAIT_MS / 1000} s after the first scroll stopped: ${first.unresolved} (target ${TARGETS.unresolved})`);
} finally {
  await app.close();
}
console.log(`load: ${(await readFile("/proc/loadavg", "utf8")).trim()}`);
