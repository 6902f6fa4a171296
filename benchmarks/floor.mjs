// The floor of the whole-program benchmarks (floor_window.cpp) and the figures they share.
import { spawn } from "node:child_process";
import { mkdir, mkdtemp, readFile, readdir } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

import { removeAfterBus, startSessionBus } from "../tests/e2e/harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
/** The interface bundle the program embeds. */
export const INTERFACE_DIST = path.join(here, "..", "ui", "dist");

const FLOOR_LIMIT_MS = 120000;

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

// The kernel counts a process's CPU time in clock ticks of 10 ms (USER_HZ is 100 on Linux).
const TICK_MS = 10;

/** User plus system CPU time of a process so far, in milliseconds; null once it has gone. */
export async function cpuMs(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => null);
  if (stat === null) return null;
  // The fields after the command name, which may hold blanks, start at its closing parenthesis.
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
}

/** The web process started below `ancestor` (through the sandbox's own processes), or null. */
export async function webProcessOf(ancestor) {
  const parents = new Map();
  const webProcesses = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const status = await readFile(`/proc/${entry}/status`, "utf8").catch(() => "");
    const ppid = /^PPid:\s*(\d+)/m.exec(status);
    if (!ppid) continue;
    parents.set(Number(entry), Number(ppid[1]));
    if (/^Name:\s*WebKitWebProces/m.test(status)) webProcesses.push(Number(entry));
  }
  const below = (pid) => {
    for (let at = parents.get(pid); at; at = parents.get(at)) if (at === ancestor) return true;
    return false;
  };
  return webProcesses.find(below) ?? null;
}

/** A ratio line with its target, which scripts/bench.sh repeats at the end of its run. */
export function ratioLine(what, value, target, unit = "") {
  const shown = unit ? `${value.toFixed(1)} ${unit}` : value.toFixed(2);
  const verdict = value <= target ? "within" : "OVER";
  console.log(`ratio: ${what}: ${shown} (target <= ${target}${unit ? ` ${unit}` : ""}: ${verdict})`);
}

/** Fresh private XDG folders under one temporary root: { root, env }. */
export async function privateHome() {
  const root = await mkdtemp(path.join(os.tmpdir(), "quorlan-bench-"));
  const env = { HOME: root };
  for (const [name, sub] of [
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_CACHE_HOME", "cache"],
    ["XDG_RUNTIME_DIR", "runtime"],
  ]) {
    env[name] = path.join(root, sub);
    await mkdir(env[name], { mode: 0o700 });
  }
  return { root, env };
}

function floorExecutable() {
  const build = process.env.QUORLAN_BUILD_DIR;
  if (!build) throw new Error("QUORLAN_BUILD_DIR names the build folder");
  return path.join(build, "benchmarks", "floor-window");
}

/**
 * One run of the floor window with private folders and a session bus of its own, as each run of
 * the program has (the desktop services it starts are then started afresh for both): `dist`
 * serves a folder (none: an empty page), `until` is "paint" or "message" (the `messages`-th
 * one). `onMessage(text, pid)` is awaited for each message, with the floor's process id, and the
 * floor is ended only once the last one has been handled (its web process is still there). With
 * `idleMs`, it is left that long after its first paint and its resident memory read then.
 * Resolves with { paintMs (exec to the first-paint line), pageMs (the page's own count since its
 * navigation began), messages, idleKb }.
 */
export async function runFloor({ dist, until = "paint", messages: count = 1, onMessage, idleMs } = {}) {
  const home = await privateHome();
  const bus = await startSessionBus(undefined, { ...process.env, ...home.env });
  const stop = idleMs === undefined && !onMessage ? until : "none";
  const args = [...(dist ? ["--dist", dist] : []), "--until", stop, "--messages", String(count)];
  const started = performance.now();
  const env = { ...process.env, ...home.env, DBUS_SESSION_BUS_ADDRESS: bus.address };
  const child = spawn(floorExecutable(), args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let paintMs = null;
  let pageMs = null;
  let painted;
  const paint = new Promise((resolve) => (painted = resolve));
  const messages = [];
  // Messages are handed on one after another, in the order they came.
  let handled = Promise.resolve();
  readline.createInterface({ input: child.stdout }).on("line", (line) => {
    const paintLine = /^first-paint (\d+)$/.exec(line);
    if (paintLine && paintMs === null) {
      paintMs = performance.now() - started;
      pageMs = Number(paintLine[1]);
      painted();
    } else if (line.startsWith("message ")) {
      const text = line.slice("message ".length);
      messages.push(text);
      if (!onMessage) return;
      handled = handled.then(() => onMessage(text, child.pid));
      const end = () => child.kill("SIGTERM");
      if (messages.length === count) void handled.then(end, end);
    }
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr = (stderr + chunk).slice(-4000)));
  const exited = new Promise((resolve) => child.on("exit", resolve));
  let idleKb = null;
  if (idleMs !== undefined) {
    await Promise.race([paint, exited, sleep(FLOOR_LIMIT_MS)]);
    if (paintMs !== null) {
      await sleep(idleMs);
      const status = await readFile(`/proc/${child.pid}/status`, "utf8").catch(() => "");
      idleKb = Number(/^VmRSS:\s+(\d+) kB/m.exec(status)?.[1] ?? NaN) || null;
    }
    child.kill("SIGTERM");
  }
  const ended = await Promise.race([exited.then(() => true), sleep(FLOOR_LIMIT_MS, false)]);
  if (!ended) child.kill("SIGKILL");
  await handled;
  await removeAfterBus(bus, home.root);
  const done = until === "paint" ? paintMs !== null : messages.length > 0;
  if (!done) throw new Error(`the floor window did not report (${until}); stderr: ${stderr}`);
  return { paintMs, pageMs, messages, idleKb };
}
