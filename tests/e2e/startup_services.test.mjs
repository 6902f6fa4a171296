// The work the program does at start-up without the page: the silent update and the report of a
// fatal start-up error. The loopback build has its peers' ports built in, and the program reads no
// setting that could move them: so the file runs in a network of its own (own_network.sh, as CTest
// runs it), where those ports are free and no other run's program reaches its servers.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";
import { gunzipSync } from "node:zlib";

import {
  missingPrerequisite,
  nativeLogPath,
  privateFolders,
  removeFolders,
  runProgram,
  startLoopbackServer,
  until,
} from "./harness.mjs";

const run = promisify(execFile);
const skip =
  missingPrerequisite() ??
  (process.env.QUORLAN_OWN_NETWORK !== undefined ? false : "needs a network of its own: tests/e2e/own_network.sh node --test <file>");

// The loopback build's crash-report service and update endpoint.
const CRASH_REPORT_PORT = 47801;
const UPDATE_PORT = 47803;
const PACKAGE_PATH = "/packages/quorlan-9.9.9.sh";

/** Signs file with the secret key at secretKey; resolves with the base64 of the .minisig text. */
async function sign(file, secretKey) {
  await run("minisign", ["-S", "-s", secretKey, "-m", file, "-x", `${file}.minisig`], { input: "" });
  return (await readFile(`${file}.minisig`)).toString("base64");
}

/** A package that proves it ran by writing a marker file. */
async function markerPackage(folders) {
  const marker = path.join(folders.root, "installer-ran");
  const file = path.join(folders.root, "package.sh");
  await writeFile(file, `#!/bin/sh\necho installed > '${marker}'\n`);
  return { file, marker };
}

/** Serves the manifest of a newer version and the package. */
function updateEndpoint(packageBytes, signature) {
  return startLoopbackServer(UPDATE_PORT, (request) => {
    if (request.url.startsWith("/release/update/")) {
      const manifest = { version: "9.9.9", url: `http://127.0.0.1:${UPDATE_PORT}${PACKAGE_PATH}`, signature };
      return { status: 200, headers: { "content-type": "application/json" }, body: JSON.stringify(manifest) };
    }
    if (request.url === PACKAGE_PATH) return { status: 200, body: packageBytes };
    return { status: 404, body: "" };
  });
}

async function withFolders(t) {
  const folders = await privateFolders();
  t.after(() => removeFolders(folders));
  return folders;
}

test("a correctly signed update package is started and the program exits 0", { skip }, async (t) => {
  const folders = await withFolders(t);
  const { file, marker } = await markerPackage(folders);
  const signature = await sign(file, path.join(process.env.QUORLAN_TEST_KEYS, "update.sec"));
  const endpoint = await updateEndpoint(await readFile(file), signature);
  t.after(() => endpoint.stop());

  const program = runProgram(folders);
  t.after(() => program.stop());
  const exit = await program.exited;

  assert.deepEqual(exit, { code: 0, signal: null });
  await until("the installer's marker", async () => existsSync(marker));
  assert.equal(await readFile(marker, "utf8"), "installed\n");
  assert.match(endpoint.requests[0].url, /^\/release\/update\/linux\/[^/]+\/0\.2\.4$/);
  assert.deepEqual(endpoint.requests.map((request) => request.method), ["GET", "GET"]);
});

test("a package signed by another key is not started and the failure is logged", { skip }, async (t) => {
  const folders = await withFolders(t);
  const { file, marker } = await markerPackage(folders);
  const otherKey = path.join(folders.root, "other.sec");
  await run("minisign", ["-G", "-W", "-f", "-p", path.join(folders.root, "other.pub"), "-s", otherKey]);
  const signature = await sign(file, otherKey);
  const endpoint = await updateEndpoint(await readFile(file), signature);
  t.after(() => endpoint.stop());

  const program = runProgram(folders);
  t.after(() => program.stop());
  const log = nativeLogPath(folders);
  const failure = await until("the update failure in the log", async () => {
    const text = await readFile(log, "utf8");
    return text.includes("Failed to check for updates on startup") ? text : null;
  });

  // Still running after the failure: the update check must not end the program.
  const stillRunning = await Promise.race([program.exited.then(() => false), sleep(1000).then(() => true)]);
  assert.equal(stillRunning, true);
  assert.equal(existsSync(marker), false);
  assert.equal(endpoint.requests.length, 2, "the package was downloaded before it was refused");
  assert.match(failure, /signature/i);
  const exit = await program.stop();
  assert.equal(exit.code === 0, false, "ended by the test, not by an installer");
});

/** The event items of a crash-report envelope (lines: header, item header, payload, ...). */
function envelopeEvents(request) {
  const raw = request.headers["content-encoding"] === "gzip" ? gunzipSync(request.body) : request.body;
  const lines = raw.toString("utf8").split("\n");
  const events = [];
  for (let i = 1; i + 1 < lines.length; i += 2) {
    if (JSON.parse(lines[i]).type === "event") events.push(JSON.parse(lines[i + 1]));
  }
  return events;
}

/**
 * Runs the program as runProgram does, but with a display that does not exist: the toolkit cannot
 * start, which ends the start-up before any window.
 */
function runWithoutDisplay(folders) {
  const saved = { DISPLAY: process.env.DISPLAY, GDK_BACKEND: process.env.GDK_BACKEND };
  Object.assign(process.env, { DISPLAY: ":4095", GDK_BACKEND: "x11" });
  try {
    return runProgram(folders);
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
}

test("a fatal start-up error is reported once and exits 101", { skip }, async (t) => {
  const folders = await withFolders(t);
  const reports = await startLoopbackServer(CRASH_REPORT_PORT, () => ({ status: 200, body: "{}" }));
  t.after(() => reports.stop());
  // Nothing answers on the update port: the fatal error must not wait for the update check.
  const program = runWithoutDisplay(folders);
  t.after(() => program.stop());

  assert.deepEqual(await program.exited, { code: 101, signal: null }, await program.output());
  const envelopes = reports.requests.filter((request) => request.method === "POST" && request.url.startsWith("/api/1/envelope/"));
  const events = envelopes.flatMap(envelopeEvents);
  assert.equal(events.length, 1, `one event among ${envelopes.length} envelopes`);
  assert.equal(events[0].release, "quorlan@0.2.4");
  assert.equal(events[0].exception.values[0].value, "error while running application: cannot open the display");
});

test("the page reports its first paint once, the program logs when it was and loads no GL driver itself", { skip }, async (t) => {
  const folders = await withFolders(t);
  const program = runProgram(folders);
  t.after(() => program.stop());
  const log = nativeLogPath(folders);
  const record = "Page first painted \\d+ ms after its navigation began";
  await until("the first-paint record in the log", async () => {
    const text = await readFile(log, "utf8").catch(() => "");
    return new RegExp(record).test(text) ? text : null;
  });
  // Once per page load: a second report would be a page painting its first frame again.
  await sleep(1000);
  const text = await readFile(log, "utf8");
  assert.equal(text.match(new RegExp(record, "g")).length, 1, text);
  // The web process draws; the program's own process needs no driver (about 50 MB with its compiler).
  const maps = await readFile(`/proc/${program.pid}/maps`, "utf8");
  const drivers = [...new Set(maps.match(/\S*(libEGL_mesa|_dri\.so|libLLVM)\S*/g) ?? [])];
  assert.deepEqual(drivers, []);
});
