// Start-up figures of the real program: starts it RUNS times, each with private XDG folders, and
// prints medians of the time from exec to each log record of the start-up (stamped as the line
// arrives on standard output: the record line carries whole seconds only), to the page's own
// first-paint report, and the resident memory of the main process and of the crash-reporter
// helper once the program is idle. Each run has its own session bus. Each start goes with two of
// the floor window (an empty page, then the interface bundle the program embeds), so that the
// program is compared with the bare engine under the same load; the order of the three rotates
// from run to run, as a start right after another finds more of the files in memory.
//   node startup.mjs <executable>
// The executable is the loopback build: every service it knows is on 127.0.0.1, so nothing
// leaves the machine (the update check finds no endpoint there and fails, as intended).
import { spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import readline from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";

import { childProcesses, removeAfterBus, startSessionBus } from "../tests/e2e/harness.mjs";
import { INTERFACE_DIST, median, privateHome, ratioLine, runFloor } from "./floor.mjs";

const RUNS = 10;
const PAINT_LIMIT_MS = 30000;
const IDLE_AFTER_PAINT_MS = 4000;
const PAINT_RECORD = /Page first painted (\d+) ms/;
const TARGETS = { paint: 600, helperMb: 10, paintRatio: 1.25 };

const executable = process.argv[2];
if (!executable) {
  console.error("usage: node startup.mjs <executable>");
  process.exit(2);
}

// "[2025-01-31][09:05:03][INFO][target] message" -> "[INFO][target] message"
function recordKey(line) {
  const match = /^\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\](\[[A-Z]+\]\[[^\]]*\] .*)$/.exec(line);
  if (!match) return null;
  // Times and counts inside a message differ between runs; the step is the same.
  return match[1].replace(/\d+ ms/g, "N ms");
}

async function rssKb(pid) {
  try {
    const status = await readFile(`/proc/${pid}/status`, "utf8");
    const match = /^VmRSS:\s+(\d+) kB/m.exec(status);
    return match ? Number(match[1]) : null;
  } catch {
    return null;
  }
}

// The crash-reporter helper is the child whose arguments name the crash-reporter socket.
async function helperPid(mainPid) {
  const children = await childProcesses(mainPid);
  return children.find(({ args }) => args.some((arg) => arg.startsWith("--crash-reporter-server")))?.pid ?? null;
}

async function oneRun() {
  const home = await privateHome();
  // A session bus of its own: a run still ending would otherwise take over the next one's start.
  const bus = await startSessionBus(undefined, { ...process.env, ...home.env });
  const stamps = new Map();
  const started = performance.now();
  const child = spawn(executable, [], {
    env: { ...process.env, ...home.env, DBUS_SESSION_BUS_ADDRESS: bus.address },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let painted;
  let pageMs = null;
  const paint = new Promise((resolve) => (painted = resolve));
  readline.createInterface({ input: child.stdout }).on("line", (line) => {
    const at = performance.now() - started;
    const key = recordKey(line);
    if (key && !stamps.has(key)) stamps.set(key, at);
    const report = PAINT_RECORD.exec(line);
    if (report) {
      pageMs = Number(report[1]);
      painted(at);
    }
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr = (stderr + chunk).slice(-4000)));
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const paintMs = await Promise.race([paint, sleep(PAINT_LIMIT_MS, null), exited.then(() => null)]);

  let mainKb = null;
  let helperKb = null;
  if (paintMs !== null) {
    await sleep(IDLE_AFTER_PAINT_MS);
    mainKb = await rssKb(child.pid);
    const helper = await helperPid(child.pid);
    if (helper !== null) helperKb = await rssKb(helper);
  }
  const helper = await helperPid(child.pid);
  child.kill("SIGTERM");
  await Promise.race([exited, sleep(5000)]);
  if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
  // Without its main instance the helper ends by itself within its stale time-out; do not wait.
  if (helper !== null) {
    try {
      process.kill(helper, "SIGTERM");
    } catch {}
  }
  await removeAfterBus(bus, home.root);
  if (paintMs === null) throw new Error(`no first-paint record within ${PAINT_LIMIT_MS} ms; stderr: ${stderr}`);
  return { stamps, paintMs, pageMs, mainKb, helperKb };
}

const runs = [];
const bare = [];
const bareWithBundle = [];
const starts = [
  async () => runs.push(await oneRun()),
  async () => bare.push(await runFloor({ idleMs: IDLE_AFTER_PAINT_MS })),
  async () => bareWithBundle.push(await runFloor({ dist: INTERFACE_DIST })),
];
for (let i = 0; i < RUNS; i++) {
  for (let start = 0; start < starts.length; start++) await starts[(i + start) % starts.length]();
}

const load = (await readFile("/proc/loadavg", "utf8")).split(" ").slice(0, 3).join(" ");
console.log(`start-up of ${path.basename(executable)}: median of ${RUNS} runs (load average ${load})`);
// Every record seen in at least half of the runs, in the order of its median time.
const keys = new Map();
for (const run of runs) for (const [key, at] of run.stamps) keys.set(key, [...(keys.get(key) ?? []), at]);
const rows = [...keys]
  .filter(([, times]) => times.length * 2 >= RUNS)
  .map(([key, times]) => [key, median(times)])
  .sort((a, b) => a[1] - b[1]);
for (const [key, at] of rows) console.log(`  ${at.toFixed(0).padStart(6)} ms  ${key}`);
const mb = (kb) => (kb / 1024).toFixed(1);
const measured = (field) => runs.map((run) => run[field]).filter((value) => value !== null);
console.log(`first paint: median ${median(measured("paintMs")).toFixed(0)} ms (target < ${TARGETS.paint} ms)`);
console.log(`  of which after the page's navigation began (the page's own count): median ${median(measured("pageMs")).toFixed(0)} ms`);
const programPaint = median(measured("paintMs"));
const floorFigures = (floorRuns) => {
  const paint = median(floorRuns.map((run) => run.paintMs));
  return { paint, text: `median ${paint.toFixed(0)} ms (after its navigation began: ${median(floorRuns.map((run) => run.pageMs)).toFixed(0)} ms)` };
};
const [empty, withBundle] = [floorFigures(bare), floorFigures(bareWithBundle)];
console.log(`first paint of the bare window: ${empty.text}; loading the interface bundle: ${withBundle.text}`);
ratioLine("first paint, program / bare window", programPaint / empty.paint, TARGETS.paintRatio);
// The median hides a run over the target: each run against the bare window's start next to it.
const pairs = runs.map((run, i) => run.paintMs / bare[i].paintMs);
console.log(`  each run, program / bare window: ${pairs.map((ratio) => ratio.toFixed(2)).join(" ")} (worst ${Math.max(...pairs).toFixed(2)})`);
console.log(`  program / bare window loading the interface bundle: ${(programPaint / withBundle.paint).toFixed(2)}`);
const main = measured("mainKb");
const helper = measured("helperKb");
const bareKb = bare.map((run) => run.idleKb).filter((value) => value !== null);
console.log(
  `main process VmRSS, idle: median ${main.length ? mb(median(main)) : "?"} MB; ` +
    `the bare window's, ${IDLE_AFTER_PAINT_MS / 1000} s after its first paint: median ${bareKb.length ? mb(median(bareKb)) : "?"} MB` +
    (main.length && bareKb.length ? `; program / bare window: ${(median(main) / median(bareKb)).toFixed(2)}` : ""),
);
console.log(
  `crash-reporter helper VmRSS, idle: median ${helper.length ? mb(median(helper)) : "not running"} MB (target < ${TARGETS.helperMb} MB)`,
);
