// The floor of the whole-program benchmarks (floor_window.cpp) and the figures they share.
import { spawn } from "node:child_process";
import { mkdir, mkdtemp } from "node:fs/promises";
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
 * serves a folder (none: an empty page),
 * `until` is "paint" or "message". Resolves with { paintMs (exec to the first-paint line), pageMs
 * (the page's own count since its navigation began), messages }.
 */
export async function runFloor({ dist, until = "paint" } = {}) {
  const home = await privateHome();
  const bus = await startSessionBus(undefined, { ...process.env, ...home.env });
  const args = [...(dist ? ["--dist", dist] : []), "--until", until];
  const started = performance.now();
  const env = { ...process.env, ...home.env, DBUS_SESSION_BUS_ADDRESS: bus.address };
  const child = spawn(floorExecutable(), args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let paintMs = null;
  let pageMs = null;
  const messages = [];
  readline.createInterface({ input: child.stdout }).on("line", (line) => {
    const paint = /^first-paint (\d+)$/.exec(line);
    if (paint && paintMs === null) {
      paintMs = performance.now() - started;
      pageMs = Number(paint[1]);
    } else if (line.startsWith("message ")) {
      messages.push(line.slice("message ".length));
    }
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr = (stderr + chunk).slice(-4000)));
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const ended = await Promise.race([exited.then(() => true), sleep(FLOOR_LIMIT_MS, false)]);
  if (!ended) child.kill("SIGKILL");
  await removeAfterBus(bus, home.root);
  const done = until === "paint" ? paintMs !== null : messages.length > 0;
  if (!done) throw new Error(`the floor window did not report (${until}); stderr: ${stderr}`);
  return { paintMs, pageMs, messages };
}
