// What the real program and its web engine leave in the user's data, cache and runtime folders:
// all of it is the owner's alone, and the engine keeps its data and cache inside the program's
// own folders, under the program's one name.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { chmod, lstat, mkdir, mkdtemp, readdir } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { launchApp, missingPrerequisite, removeAfterBus, startSessionBus, until } from "../e2e/harness.mjs";

const skip = missingPrerequisite() ?? false;
const APP_ID = "studio.velmoray.quorlan";
const USER_FOLDERS = ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"];

/**
 * Private folders for the program, and a session bus whose services (the secret service, the
 * portals) keep their files in folders of their own: whatever the program's folders then hold,
 * the program or its engine made.
 */
async function programFolders() {
  const root = await mkdtemp(path.join(os.tmpdir(), "quorlan-folders-"));
  const folders = { root };
  const busEnvironment = { ...process.env, HOME: path.join(root, "bus") };
  for (const name of USER_FOLDERS) {
    folders[name] = path.join(root, name.toLowerCase());
    busEnvironment[name] = path.join(root, "bus", name.toLowerCase());
    for (const folder of [folders[name], busEnvironment[name]]) {
      await mkdir(folder, { recursive: true });
      await chmod(folder, 0o700);
    }
  }
  folders.bus = await startSessionBus(path.join(root, "program.log"), busEnvironment);
  return folders;
}

/** Every entry below folder, as "mode path" (mode in octal). */
async function entriesBelow(folder) {
  const entries = [];
  for (const name of await readdir(folder, { recursive: true })) {
    const entry = path.join(folder, name);
    const info = await lstat(entry);
    if (info.isSymbolicLink()) continue;  // a link's own mode means nothing
    entries.push(`${(info.mode & 0o777).toString(8)} ${entry}`);
  }
  return entries;
}

test("every folder and file the program makes in the user's folders is the owner's only, under its one name", { skip }, async (t) => {
  const folders = await programFolders();
  t.after(() => removeAfterBus(folders.bus, folders.root));
  const app = await launchApp({ folders });
  try {
    await app.session.waitForShow();
    // The engine opens its stores as the page uses them; the secure-transport store comes with
    // the first page.
    await app.session.execute("localStorage.setItem('probe', '1'); return true;");
    await until("the engine's secure-transport store", async () =>
      (await entriesBelow(folders.root)).some((entry) => entry.includes("hsts")));
  } finally {
    await app.close();
  }

  const program = [];
  for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"]) {
    program.push(...(await entriesBelow(folders[name])));
  }
  const open = program.filter((entry) => (Number.parseInt(entry, 8) & 0o077) !== 0);
  assert.deepEqual(open, [], `entries others can reach, of:\n${program.join("\n")}`);

  for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME"]) {
    assert.deepEqual(await readdir(folders[name]), [APP_ID], `${name} holds the program's one folder`);
  }
  const hsts = program.filter((entry) => entry.includes("hsts"));
  assert.ok(hsts.length > 0 && hsts.every((entry) => entry.includes(`/${APP_ID}/`)), hsts.join("\n"));
  assert.ok(existsSync(path.join(folders.XDG_DATA_HOME, APP_ID, "web-engine")));
  assert.ok(existsSync(path.join(folders.XDG_CACHE_HOME, APP_ID, "web-engine")));
});
