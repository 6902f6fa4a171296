// Drives the real window through the whole-program harness: the licenses screen against 10,000
// licenses, opened from the sidebar for the first time and then again after visits to the
// products screen (click to painted rows), then scrolled 400 px a frame until row 5,000, beside the floor window scrolling a static
// table of as many rows in the same engine (before and after the program's run). The cost of a
// frame is the web process's CPU time over the frames drawn: frame intervals are whole refreshes
// of the display, so their median flips between 16.7 and 33.3 ms with the load; they are printed
// beside it. Then the CPU the web process spends at rest, once the scroll has stopped. Prints
// figures and the ratios with their targets, asserts nothing.
import { mkdtemp, readFile, readdir, readlink, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { byText, launchWithAccount, missingPrerequisite } from "../tests/e2e/harness.mjs";
import { cpuMs, median, percentile, ratioLine, runFloor, webProcessOf } from "./floor.mjs";

const LICENSES = 10000;
const TARGET_ROW = 5000;
const ROWS_PER_ROUND = 250;
const STEP_PX = 400;
const IDLE_MS = 20000;
// Both memory readings are taken this long after the page went idle: once a page stops, the
// engine's collector runs on its own timer, and a reading at the very frame the scroll stops
// lands anywhere in a collection cycle of about 40 MB, which is more than the whole target.
const SETTLE_MS = 2000;
// Row 5,000 was asked for within 20 s where the floor drew a frame in 16 ms: 1,250 of the floor's
// frames. Like every speed figure here it is a ratio to the floor of the same run, since the same
// scroll takes what the display allows.
// A screen at rest draws nothing and asks for nothing: what the engine spends on its own timers.
// The first opening of the screen may cost what a first drawing costs, up to three later ones.
const TARGETS = { cpuRatio: 1.5, targetRowFloorFrames: 20000 / 16, kbPerRow: 8, restMsPerS: 10, openingRatio: 3 };
// Frames the floor scrolls its static table for, at each of its runs.
const FLOOR_FRAMES = 300;
// The floor waits this long before its scroll, while its web process's CPU time is read, and
// rests this long after it.
const FLOOR_PAUSE_MS = 1000;
const FLOOR_REST_MS = 10000;
// A frame over this took more than one refresh at 60 Hz, with the refresh's own slack.
const LONG_FRAME_MS = 20;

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

/** Prints the resident memory of the program's processes and returns them. */
async function printMemory(label, folders) {
  const found = await programProcesses(folders);
  const { main, helper, web } = found;
  console.log(`VmRSS ${label}: main ${mb(main)}, crash-reporter helper ${mb(helper)} (target < 10 MB), web process ${mb(web)}`);
  return found;
}

// Notes every list of licenses the page receives from now on, by the first license of each. The
// bridge is frozen and answers come back in the replies to the page's messages, so the message
// handler's post is wrapped to read each reply on its way to the bridge.
const COUNT_LIST_ANSWERS = `
  window.__listAnswers = [];
  const channel = window.webkit.messageHandlers.shell;
  const post = channel.postMessage.bind(channel);
  channel.postMessage = (text) => post(text).then((reply) => {
    const data = JSON.parse(reply).answer?.payload?.result?.data;
    if (Array.isArray(data) && data.length > 0 && "max_machines" in data[0]) window.__listAnswers.push(data[0].id);
    return reply;
  });`;

// Opens a screen with a click on its sidebar link and resolves, once the screen titled `title` is
// painted with rows when `rows` is set, with the milliseconds since the click.
const OPEN_SCREEN = `
  const [path, title, rows, done] = arguments;
  const titled = () => document.evaluate("//*[text()=" + JSON.stringify(title) + "]", document, null, XPathResult.BOOLEAN_TYPE, null).booleanValue;
  const ready = () => titled() && (!rows || document.querySelector("tbody tr[aria-rowindex]") !== null);
  const link = [...document.querySelectorAll("a[href]")].find((a) => a.getAttribute("href").endsWith(path));
  const clicked = performance.now();
  link.click();
  // A frame callback runs before its frame is drawn; the task after it, once it is.
  const frame = () => (ready() ? setTimeout(() => done(performance.now() - clicked), 0) : requestAnimationFrame(frame));
  requestAnimationFrame(frame);`;
// Later openings measured after the first one, each after a visit to another screen.
const LATER_OPENINGS = 5;

const ROWS_LOADED = `return Number(document.querySelector("table").getAttribute("aria-rowcount")) - 1;`;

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

// The floor's page: a static table of as many rows as the program scrolls through, in a scroll box
// filling the window, scrolled STEP_PX a frame; it posts the frame intervals.
function staticTablePage(rows) {
  const cells = (n) =>
    `<td><div class="name">License ${n}</div><div class="key">A1B2C3...${String(n).padStart(6, "0")}</div></td>` +
    `<td><span class="badge">Active</span></td><td>Desktop Studio</td><td>Policy ${n % 150}</td>` +
    `<td>user${n % 300}@example.org</td><td>Unlimited</td><td>Never</td><td>...</td>`;
  const body = Array.from({ length: rows }, (_, n) => `<tr>${cells(n + 1)}</tr>`).join("\n");
  return `<!doctype html><html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; font: 14px system-ui, sans-serif; }
  #box { height: 100%; overflow: auto; }
  table { width: 100%; border-collapse: collapse; }
  td { padding: 8px; border-bottom: 1px solid #e5e5e5; white-space: nowrap; }
  .key { font: 12px monospace; color: #737373; }
  .badge { padding: 2px 8px; border-radius: 6px; background: #171717; color: white; font-size: 12px; }
  /* Scrollbars drawn by the page, as the program's: the engine's overlay ones cost each frame more. */
  ::-webkit-scrollbar { width: 10px; height: 10px; }
  ::-webkit-scrollbar-thumb { background: #a1a1aa; }
</style></head><body><div id="box"><table><tbody>
${body}
</tbody></table></div><script>
  const post = (text) => window.webkit.messageHandlers.floor.postMessage(text);
  const box = document.getElementById("box");
  const frames = [];
  let last = 0;
  const frame = (now) => {
    if (last) frames.push(now - last);
    last = now;
    if (frames.length >= ${FLOOR_FRAMES}) {
      post(JSON.stringify(frames));
      setTimeout(() => post("rested"), ${FLOOR_REST_MS});
      return;
    }
    box.scrollTop += ${STEP_PX};
    requestAnimationFrame(frame);
  };
  addEventListener("load", () => post("start").then(() => setTimeout(() => requestAnimationFrame(frame), ${FLOOR_PAUSE_MS})));
</script></body></html>`;
}

/**
 * One floor run over the static table: its frame intervals, its web process's CPU time over them
 * and its CPU time a second at rest after them.
 */
async function floorRun(folder) {
  let web = null;
  const cpu = [];
  const { messages } = await runFloor({
    dist: folder,
    until: "message",
    messages: 3,
    onMessage: async (text, pid) => {
      web ??= await webProcessOf(pid);
      cpu.push(web === null ? null : await cpuMs(web));
    },
  });
  if (cpu.length !== 3 || cpu.includes(null)) throw new Error("the floor's web process was not found");
  const [start, scrolled, rested] = cpu;
  // The first interval follows the pause.
  const frames = JSON.parse(messages[1]).slice(1);
  return { frames, cpuMs: scrolled - start, drawn: frames.length + 1, restMsPerS: ((rested - scrolled) * 1000) / FLOOR_REST_MS };
}

const floorFolder = await mkdtemp(path.join(os.tmpdir(), "quorlan-floor-table-"));
await writeFile(path.join(floorFolder, "index.html"), staticTablePage(TARGET_ROW));
const floorRuns = [await floorRun(floorFolder)];

// The service takes time to answer, as the real one does (a page of licenses in 20-135 ms).
const ANSWER_DELAY_MS = 100;
const app = await launchWithAccount("products", { flags: ["--licenses", String(LICENSES), "--answer-delay-ms", String(ANSWER_DELAY_MS)] });
let program;
let openings;
try {
  const { session, folders } = app;
  await session.command("POST", "/timeouts", { script: 120000 });
  await session.waitFor(byText("All Products"));
  await sleep(SETTLE_MS);
  const open = (where, title, rows) => session.executeAsync(OPEN_SCREEN, [where, title, rows]);
  const first = await open("/licenses", "All Licenses", true);
  const later = [];
  for (let i = 0; i < LATER_OPENINGS; i++) {
    await sleep(SETTLE_MS);
    await open("/products", "All Products", false);
    await sleep(SETTLE_MS);
    later.push(await open("/licenses", "All Licenses", true));
  }
  openings = { first, later };
  await session.waitFor("//tbody/tr[td[2]]");
  await session.execute(COUNT_LIST_ANSWERS);
  await sleep(SETTLE_MS);
  const opened = await printMemory(`idle ${SETTLE_MS / 1000} s after the screen is shown`, folders);
  const rowsAtOpen = await session.execute(ROWS_LOADED);

  const frames = [];
  let drawn = 0;
  let mostRows = 0;
  let scrolled = 0;
  let stuck = false;
  let rowHeight = 0;
  const started = performance.now();
  const cpuBefore = await cpuMs(opened.web.pid);
  while (scrolled < TARGET_ROW && !stuck) {
    const round = await session.executeAsync(SCROLL_ROUND, [ROWS_PER_ROUND, STEP_PX]);
    // The first interval of a round follows the driver's own pause; its first frame scrolls not.
    frames.push(...round.frames.slice(1));
    drawn += round.frames.length + 1;
    mostRows = Math.max(mostRows, round.mostRows);
    stuck = round.stuck;
    if (stuck) console.log(`stopped at ${JSON.stringify(round.at)}`);
    rowHeight = round.rowHeight;
    if (!stuck) scrolled += ROWS_PER_ROUND;
  }
  const reachedS = (performance.now() - started) / 1000;
  const scrollCpuMs = (await cpuMs(opened.web.pid)) - cpuBefore;
  const answers = await session.execute("return window.__listAnswers;");
  // The first page came before the count began.
  const pages = new Set(answers).size + 1;
  const domRows = await session.execute(`return document.querySelectorAll("tbody tr").length;`);
  const rowsLoaded = await session.execute(ROWS_LOADED);
  console.log(
    `frame time scrolling ${stuck ? `(stopped: no more rows after about ${scrolled} rows) ` : ""}through ${TARGET_ROW} rows of ${rowHeight.toFixed(0)} px, ${STEP_PX} px a frame: ` +
      `median ${median(frames).toFixed(1)} ms, 95th percentile ${percentile(frames, 95).toFixed(1)} ms over ${frames.length} frames`,
  );
  console.log(`pages of rows loaded: ${pages} (list answers while scrolling: ${answers.length}), ${rowsLoaded} rows`);
  console.log(`table rows in the page: ${domRows} now, ${mostRows} at most while scrolling (target: bounded by the rows shown)`);
  const perRowKb = (found) => (found.web.rssKb - opened.web.rssKb) / (rowsLoaded - rowsAtOpen);
  const stopped = await printMemory(`at the frame the scroll reached row ${TARGET_ROW}`, folders);
  await sleep(SETTLE_MS);
  const reached = await printMemory(`idle ${SETTLE_MS / 1000} s after scrolling to row ${TARGET_ROW}`, folders);
  console.log(`web process growth per loaded row at the frame the scroll stopped: ${perRowKb(stopped).toFixed(1)} KB`);
  program = { frames, drawn, cpuPerFrame: scrollCpuMs / drawn, reachedS, stuck, perRowKb: perRowKb(reached), rowsAtOpen, rowsLoaded };

  const restBefore = await cpuMs(reached.web.pid);
  await sleep(IDLE_MS);
  program.restMsPerS = (((await cpuMs(reached.web.pid)) - restBefore) * 1000) / IDLE_MS;
  const after = (await session.execute("return window.__listAnswers.length;")) - answers.length;
  await printMemory(`after ${IDLE_MS / 1000} s more idle`, folders);
  console.log(`list answers during the ${IDLE_MS / 1000} s idle: ${after}`);
} finally {
  await app.close();
}
floorRuns.push(await floorRun(floorFolder));
await rm(floorFolder, { recursive: true, force: true });

const laterMs = median(openings.later);
console.log(
  `licenses screen opened from the sidebar, click to painted rows: first ${openings.first.toFixed(0)} ms, ` +
    `later median ${laterMs.toFixed(0)} ms (${openings.later.map((ms) => ms.toFixed(0)).join(", ")})`,
);
ratioLine("first opening of the licenses screen / a later one", openings.first / laterMs, TARGETS.openingRatio);

const floor = floorRuns.flatMap((run) => run.frames);
const floorFrameMs = median(floor);
const sum = (values) => values.reduce((total, value) => total + value, 0);
const floorCpuPerFrame = sum(floorRuns.map((run) => run.cpuMs)) / sum(floorRuns.map((run) => run.drawn));
const longFrames = (intervals) => `${intervals.filter((ms) => ms > LONG_FRAME_MS).length} of ${intervals.length} over ${LONG_FRAME_MS} ms`;
console.log(
  `web process CPU per scrolled frame: licenses ${program.cpuPerFrame.toFixed(1)} ms over ${program.drawn} frames; ` +
    `floor (a static table of ${TARGET_ROW} rows in the same engine) ${floorCpuPerFrame.toFixed(1)} ms over ${sum(floorRuns.map((run) => run.drawn))} frames`,
);
ratioLine(`web process CPU per scrolled frame, ${LICENSES} licenses / static table`, program.cpuPerFrame / floorCpuPerFrame, TARGETS.cpuRatio);
console.log(
  `frame intervals: licenses median ${median(program.frames).toFixed(1)} ms, 95th percentile ${percentile(program.frames, 95).toFixed(1)} ms, ${longFrames(program.frames)}; ` +
    `floor median ${floorFrameMs.toFixed(1)} ms, 95th percentile ${percentile(floor, 95).toFixed(1)} ms, ${longFrames(floor)}`,
);
console.log(`  interval medians, licenses / static table: ${(median(program.frames) / floorFrameMs).toFixed(2)}`);
const floorRest = median(floorRuns.map((run) => run.restMsPerS));
console.log(`web process CPU at rest after the scroll: licenses ${program.restMsPerS.toFixed(1)} ms/s over ${IDLE_MS / 1000} s; floor ${floorRest.toFixed(1)} ms/s over ${FLOOR_REST_MS / 1000} s`);
ratioLine("web process CPU at rest after the scroll, licenses", program.restMsPerS, TARGETS.restMsPerS, "ms/s");
console.log(`row ${TARGET_ROW} reached by scrolling in ${program.reachedS.toFixed(1)} s${program.stuck ? " (stopped short)" : ""}, at the floor's frame median of ${floorFrameMs.toFixed(1)} ms`);
ratioLine(`row ${TARGET_ROW} reached, in frames of the floor`, (program.reachedS * 1000) / floorFrameMs, TARGETS.targetRowFloorFrames, "frames");
// The same scroll at the floor's own frame rate: what this display allows at best.
const floorReachS = (program.frames.length * floorFrameMs) / 1000;
console.log(`  as many frames at the floor's median: ${floorReachS.toFixed(1)} s; program / floor: ${(program.reachedS / floorReachS).toFixed(2)}`);
console.log(`web process growth from ${program.rowsAtOpen} to ${program.rowsLoaded} loaded rows:`);
ratioLine("web-process memory per loaded row", program.perRowKb, TARGETS.kbPerRow, "KB");
console.log(`load: ${(await readText("/proc/loadavg")).trim()}`);
