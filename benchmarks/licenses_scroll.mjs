// Drives the real window through the whole-program harness: the licenses screen against 10,000
// licenses, scrolled through 1,000 rows in steps of one frame. Prints figures, asserts nothing.
import { readFile, readdir, readlink } from "node:fs/promises";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { byText, launchWithAccount, missingPrerequisite } from "../tests/e2e/harness.mjs";

const LICENSES = 10000;
const ROWS_TO_SCROLL = 1000;
const ROWS_PER_ROUND = 100;
// A brisk wheel: about two rows a frame.
const STEP_PX = 100;
const IDLE_MS = 20000;
const FRAME_TARGET_MS = 17;

const missing = missingPrerequisite({ fakeService: true });
if (missing) {
  console.error(`licenses_scroll: cannot measure: ${missing}`);
  process.exit(1);
}

async function readText(file) {
  return readFile(file, "utf8").catch(() => "");
}

/** Every process as { pid, ppid, name, args, exe, env }, those that vanish meanwhile left out. */
async function processes() {
  const all = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const dir = `/proc/${entry}`;
    const status = await readText(`${dir}/status`);
    if (!status) continue;
    const field = (name) => status.match(new RegExp(`^${name}:\\s*(.*)$`, "m"))?.[1] ?? "";
    all.push({
      pid: Number(entry),
      ppid: Number(field("PPid")),
      name: field("Name"),
      rssKb: Number.parseInt(field("VmRSS"), 10) || 0,
      args: (await readText(`${dir}/cmdline`)).split("\0"),
      exe: await readlink(`${dir}/exe`).catch(() => ""),
      env: await readText(`${dir}/environ`),
    });
  }
  return all;
}

/** The program's main process, its crash-reporter helper and its web process, with VmRSS in kB. */
async function programProcesses(folders) {
  const all = await processes();
  const executable = path.resolve(process.env.QUORLAN_EXECUTABLE);
  const ours = all.filter((p) => p.env.includes(`XDG_DATA_HOME=${folders.XDG_DATA_HOME}\0`));
  const servesCrashSocket = (p) => p.args.some((arg) => arg.startsWith("--crash-reporter-server"));
  const main = ours.find((p) => p.exe === executable && !servesCrashSocket(p));
  // The helper is the child that serves the crash-reporter socket (its own small executable).
  const helper = ours.find((p) => p.ppid === main?.pid && servesCrashSocket(p));
  const byPid = new Map(all.map((p) => [p.pid, p]));
  const below = (p, ancestor) => {
    for (let at = byPid.get(p.ppid); at; at = byPid.get(at.ppid)) if (at.pid === ancestor.pid) return true;
    return false;
  };
  const web = main && all.find((p) => p.name.startsWith("WebKitWebProces") && below(p, main));
  return { main, helper, web };
}

const mb = (p) => (p ? `${(p.rssKb / 1024).toFixed(0)} MB` : "not found");

async function printMemory(label, folders) {
  const { main, helper, web } = await programProcesses(folders);
  console.log(`VmRSS ${label}: main ${mb(main)} (target < 60 MB), crash-reporter helper ${mb(helper)} (target < 10 MB), web process ${mb(web)}`);
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

// Notes every list of licenses the page receives from now on (the bridge is frozen, so answers
// are counted, not requests), by the first license of each.
const COUNT_LIST_ANSWERS = `
  window.__listAnswers = [];
  window.__SHELL__.listen("plugin:rspc:transport:resp", (message) => {
    const payload = typeof message === "string" ? JSON.parse(message) : message;
    const data = (payload?.payload ?? payload)?.result?.data;
    if (Array.isArray(data) && data.length > 0 && "max_machines" in data[0]) window.__listAnswers.push(data[0].id);
  });`;

// One round: scrolls the table's scroll container by STEP_PX at every frame until it has moved
// `rows` row heights further, waiting at the bottom while the next page loads. Returns the frame
// intervals, the table rows in the page at most, and whether it stopped for want of rows.
const SCROLL_ROUND = `
  const [rows, step, done] = arguments;
  const body = document.querySelector("tbody");
  let box = body.parentElement;
  while (box && getComputedStyle(box).overflowY !== "auto") box = box.parentElement;
  const rowHeight = [...body.rows].find((row) => row.cells.length > 1).getBoundingClientRect().height;
  const distance = rows * rowHeight;
  const start = box.scrollTop;
  const frames = [];
  let mostRows = 0;
  let last = performance.now();
  let farthest = start;
  let movedAt = last;
  const state = (stuck) => ({ frames, mostRows, stuck, rowHeight, at: [box.scrollTop, box.scrollHeight, box.clientHeight, start, distance] });
  const frame = (now) => {
    frames.push(now - last);
    last = now;
    mostRows = Math.max(mostRows, body.rows.length);
    // A list may move its scroll position by a pixel as it measures rows: progress is the farthest point.
    if (box.scrollTop > farthest + 1) { farthest = box.scrollTop; movedAt = now; }
    if (box.scrollTop - start >= distance - 2) return done(state(false));
    if (now - movedAt > 15000) return done(state(true));
    box.scrollTop = Math.min(start + distance, box.scrollTop + step);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame((now) => { last = now; movedAt = now; requestAnimationFrame(frame); });`;

const app = await launchWithAccount("licenses", { flags: ["--licenses", String(LICENSES)] });
try {
  const { session, folders } = app;
  await session.command("POST", "/timeouts", { script: 120000 });
  await session.waitFor(byText("All Licenses"));
  await session.waitFor("//tbody/tr[td[2]]");
  await session.execute(COUNT_LIST_ANSWERS);
  await sleep(2000);
  await printMemory("idle after the screen is shown", folders);

  const frames = [];
  let mostRows = 0;
  let scrolled = 0;
  let stuck = false;
  let rowHeight = 0;
  while (scrolled < ROWS_TO_SCROLL && !stuck) {
    const round = await session.executeAsync(SCROLL_ROUND, [ROWS_PER_ROUND, STEP_PX]);
    // The first interval of a round follows the driver's own pause.
    frames.push(...round.frames.slice(1));
    mostRows = Math.max(mostRows, round.mostRows);
    stuck = round.stuck;
    if (stuck) console.log(`stopped at ${JSON.stringify(round.at)}`);
    rowHeight = round.rowHeight;
    if (!stuck) scrolled += ROWS_PER_ROUND;
  }
  const sorted = [...frames].sort((a, b) => a - b);
  const answers = await session.execute("return window.__listAnswers;");
  // The first page came before the count began.
  const pages = new Set(answers).size + 1;
  const domRows = await session.execute(`return document.querySelectorAll("tbody tr").length;`);
  console.log(
    `frame time scrolling ${stuck ? `(stopped: no more rows after about ${scrolled} rows) ` : ""}through ${ROWS_TO_SCROLL} rows of ${rowHeight.toFixed(0)} px, ${STEP_PX} px a frame: ` +
      `median ${percentile(sorted, 50).toFixed(1)} ms, 95th percentile ${percentile(sorted, 95).toFixed(1)} ms over ${sorted.length} frames (target < ${FRAME_TARGET_MS} ms)`,
  );
  console.log(`pages of rows loaded: ${pages} (list answers while scrolling: ${answers.length})`);
  console.log(`table rows in the page: ${domRows} now, ${mostRows} at most while scrolling (target: bounded by the rows shown)`);
  await printMemory(`after listing ${ROWS_TO_SCROLL} licenses`, folders);

  await sleep(IDLE_MS);
  const after = (await session.execute("return window.__listAnswers.length;")) - answers.length;
  await printMemory(`after ${IDLE_MS / 1000} s more idle`, folders);
  console.log(`list answers during the ${IDLE_MS / 1000} s idle: ${after}`);
  console.log(`load: ${(await readText("/proc/loadavg")).trim()}`);
} finally {
  await app.close();
}
