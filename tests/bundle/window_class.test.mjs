// The desktop entry's StartupWMClass against the class the program's window really has: a dock
// that finds no match shows the running program as a stranger, without its name and icon. Task
// switchers and screen readers announce the window's title, which is the product's name.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { promisify } from "node:util";

import { missingPrerequisite, privateFolders, removeFolders, runProgram, shownWindow, until } from "../e2e/harness.mjs";

const run = promisify(execFile);
const skip = missingPrerequisite() ?? (process.env.QUORLAN_DESKTOP_ENTRY ? false : "QUORLAN_DESKTOP_ENTRY is not set");

test("the shown window has the class the desktop entry names and the product's name as its title", { skip }, async (t) => {
  const entry = await readFile(process.env.QUORLAN_DESKTOP_ENTRY, "utf8");
  const named = entry.match(/^StartupWMClass=(.*)$/m)?.[1];
  assert.ok(named, "the desktop entry names no StartupWMClass");

  const folders = await privateFolders();
  const program = runProgram(folders);
  t.after(async () => {
    await program.stop();
    await removeFolders(folders);
  });
  const exited = program.exited.then(async ({ code, signal }) => {
    throw new Error(
      `the program ended (code ${code}, signal ${signal}) before it showed its window; it wrote:\n` +
        (await program.output()),
    );
  });
  const id = await Promise.race([until("the shown window", () => shownWindow(program.pid)), exited]);
  const { stdout: props } = await run("xprop", ["-id", id, "WM_CLASS", "WM_NAME", "_NET_WM_NAME"]);
  const windowClass = props.match(/^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$/m);
  assert.ok(windowClass, `window ${id} has no WM_CLASS: ${props}`);
  assert.equal(windowClass[2], named);
  assert.match(props, /^WM_NAME\((STRING|COMPOUND_TEXT)\) = "Quorlan"$/m);
  assert.match(props, /^_NET_WM_NAME\(UTF8_STRING\) = "Quorlan"$/m);
});
