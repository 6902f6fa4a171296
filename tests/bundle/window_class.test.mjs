// The desktop entry's StartupWMClass against the class the program's window really has: a dock
// that finds no match shows the running program as a stranger, without its name and icon.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { promisify } from "node:util";

import { missingPrerequisite, privateFolders, removeFolders, runProgram, until } from "../e2e/harness.mjs";

const run = promisify(execFile);
const skip = missingPrerequisite() ?? (process.env.QUORLAN_DESKTOP_ENTRY ? false : "QUORLAN_DESKTOP_ENTRY is not set");

/** WM_CLASS (instance, class) of the program's shown top-level window, or null while there is none. */
async function shownWindowClass(pid) {
  const { stdout: tree } = await run("xwininfo", ["-root", "-children"]);
  for (const [id] of tree.matchAll(/^\s+0x[0-9a-f]+/gm)) {
    const { stdout: props } = await run("xprop", ["-id", id.trim(), "_NET_WM_PID", "WM_CLASS"]);
    if (!props.includes(`_NET_WM_PID(CARDINAL) = ${pid}\n`)) continue;
    // GTK's hidden client-leader window carries a class too; the dock matches the shown one.
    const { stdout: info } = await run("xwininfo", ["-id", id.trim()]);
    if (!info.includes("Map State: IsViewable")) continue;
    const match = props.match(/^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$/m);
    assert.ok(match, `window ${id.trim()} has no WM_CLASS: ${props}`);
    return { instance: match[1], className: match[2] };
  }
  return null;
}

test("the shown window has the class the desktop entry names", { skip }, async (t) => {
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
  const shown = await Promise.race([until("the shown window", () => shownWindowClass(program.pid)), exited]);
  assert.equal(shown.className, named);
});
