// One instance per session: a second start hands over to the running one, which presents its
// window, and ends; two instances would each write the whole settings file from their own copy.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";

import {
  launchApp,
  missingPrerequisite,
  nativeLogPath,
  privateFolders,
  removeFolders,
  runProgram,
  shownWindow,
  until,
} from "./harness.mjs";

const run = promisify(execFile);
const skip = missingPrerequisite() ?? false;

const visibility = (session) => session.execute("return document.visibilityState;");

test("a second start presents the first window and exits 0; the first goes on answering", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();
  const pid = await until("the program's process", () => app.programPid());
  const id = await until("the shown window", () => shownWindow(pid));
  // Taken off the screen behind the program's back, as a minimised window is.
  await run("xdotool", ["windowunmap", id]);
  await until("the page to be hidden", async () => (await visibility(app.session)) === "hidden");

  const started = performance.now();
  const second = runProgram(app.folders);
  t.after(() => second.stop());
  let ended = null;
  second.exited.then((exit) => (ended = exit));
  await until("the second start to end", () => ended);
  t.diagnostic(`the second start ended ${Math.round(performance.now() - started)} ms after it began`);
  assert.deepEqual(ended, { code: 0, signal: null }, await second.output());

  await until("the first window to be presented", async () => (await visibility(app.session)) === "visible");
  assert.equal(await shownWindow(pid), id);
  const answer = await app.session.procedure({ id: 1, method: "query", params: { path: "settings.get_accounts" } });
  assert.deepEqual(answer, { payload: { jsonrpc: "2.0", id: 1, result: { type: "response", data: [] } } });
});

test("without a session bus the program starts alone and logs why", { skip }, async (t) => {
  const folders = await privateFolders();
  t.after(() => removeFolders(folders));
  const program = runProgram(folders, {
    environment: { DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(folders.root, "no-bus")}` },
  });
  t.after(() => program.stop());
  const ended = program.exited.then(async ({ code, signal }) => {
    throw new Error(`the program ended (code ${code}, signal ${signal}):\n${await program.output()}`);
  });
  await Promise.race([until("the shown window", () => shownWindow(program.pid)), ended]);
  const log = await readFile(nativeLogPath(folders), "utf8");
  assert.match(log, /\[WARN\]\[[^\]]*\] No session bus is reachable; a second start will not be handed over/);
});
