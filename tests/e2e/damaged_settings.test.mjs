import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { lstat, mkdir, readFile, readdir, writeFile } from "node:fs/promises";
import path from "node:path";
import readline from "node:readline";
import { test } from "node:test";
import { promisify } from "node:util";

import { byText, containingText, launchApp, missingPrerequisite, privateFolders, removeFolders } from "./harness.mjs";

const run = promisify(execFile);

const skip = missingPrerequisite() ?? false;
const NOTICE_TITLE = "Your saved accounts could not be loaded";

/**
 * Runs the program in fresh private folders, its application folder first filled by `prepare`,
 * waits until the window shows the settings notice, then runs `check(session, appDir)`.
 */
async function startWithNotice(t, prepare, check) {
  const folders = await privateFolders();
  t.after(() => removeFolders(folders));
  const appDir = path.join(folders.XDG_DATA_HOME, "studio.velmoray.quorlan");
  await mkdir(appDir, { recursive: true, mode: 0o700 });
  await prepare(appDir);
  const app = await launchApp({ folders });
  try {
    await app.session.waitForShow();
    await app.session.waitFor(byText(NOTICE_TITLE));
    await check(app.session, appDir);
  } finally {
    await app.close();
  }
}

/** The names of the files that start-up moved aside as damaged. */
async function damagedAsides(appDir) {
  return (await readdir(appDir)).filter((name) => name.startsWith("settings.dat.damaged-"));
}

/** Holds an exclusive lock on `file` in a process of its own until release() ends it. */
async function holdLock(file) {
  await writeFile(file, "", { mode: 0o600 });
  const holder = spawn("flock", ["--exclusive", file, "sh", "-c", "echo locked; exec sleep 600"], {
    detached: true,
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise((resolve) => holder.once("exit", resolve));
  const lines = readline.createInterface({ input: holder.stdout });
  for await (const line of lines) if (line === "locked") break;
  const release = async () => {
    try {
      process.kill(-holder.pid, "SIGTERM");
    } catch {
      // already gone
    }
    await exited;
  };
  return { pid: holder.pid, release };
}

const ACCOUNT = { name: "Held", account_id: "held-account", token: "held-token", domain: "" };

test("a damaged settings file is kept aside unchanged and the window says where", { skip }, async (t) => {
  // A save cut short: the file ends inside its ciphertext.
  const damaged = Buffer.from('{"nonce":"AAECAwQFBgcICQoL","ciphertext":"5XO3S/vUhy8hWlGbdvtE3Svo', "latin1");
  await startWithNotice(
    t,
    (appDir) => writeFile(path.join(appDir, "settings.dat"), damaged, { mode: 0o600 }),
    async (session, appDir) => {
      const asides = await damagedAsides(appDir);
      assert.equal(asides.length, 1, `files: ${await readdir(appDir)}`);
      assert.match(asides[0], /^settings\.dat\.damaged-\d{8}T\d{6}Z$/);
      assert.deepEqual(await readFile(path.join(appDir, asides[0])), damaged);
      await session.waitFor(containingText(`It was kept unchanged as ${asides[0]}, and Quorlan started with no accounts.`));
      await session.waitFor(byText(path.join(appDir, asides[0]), "code"));

      // The operator starts afresh from the welcome page; the notice goes once dismissed.
      await session.waitFor(byText("Connect Your First Account", "button"));
      await session.click("//button[@aria-label='Dismiss']");
      await session.waitFor(byText(NOTICE_TITLE), false);
    },
  );
});

test("a named pipe in place of the settings file is moved aside and the window opens", { skip }, async (t) => {
  await startWithNotice(
    t,
    // Opened the usual way, it would hold the start until someone writes to it.
    (appDir) => run("mkfifo", ["-m", "600", path.join(appDir, "settings.dat")]),
    async (session, appDir) => {
      await session.waitFor(containingText("The settings file could not be read (a named pipe, not a regular file)."));
      const asides = await damagedAsides(appDir);
      assert.equal(asides.length, 1, `files: ${await readdir(appDir)}`);
      assert.ok((await lstat(path.join(appDir, asides[0]))).isFIFO());
    },
  );
});

test("a settings lock held by another program is waited for briefly, named, and refuses changes until free", { skip }, async (t) => {
  let holder;
  let lockFile;
  const settingsFiles = async (appDir) => (await readdir(appDir)).filter((name) => name.includes("settings.dat")).sort();
  const prepare = async (appDir) => {
    lockFile = path.join(appDir, "settings.dat.lock");
    holder = await holdLock(lockFile);
    t.after(() => holder.release());
  };
  // Held for ten minutes: the window comes up long before, saying who holds the settings.
  await startWithNotice(t, prepare, async (session, appDir) => {
    const heldBy = `${lockFile} is held by process ${holder.pid} (flock)`;
    await session.waitFor(containingText(`Another program holds the settings (${heldBy}).`));

    const add = () =>
      session.procedure({ id: "add-account", method: "mutation", params: { path: "settings.add_account", input: ACCOUNT } });
    const refused = await add();
    assert.equal(refused.payload?.result?.type, "error", JSON.stringify(refused));
    assert.equal(refused.payload.result.data.message, `Cannot save the settings: another program holds them (${heldBy})`);
    assert.deepEqual(await settingsFiles(appDir), ["settings.dat.lock"]);

    await holder.release();
    const added = await add();
    assert.equal(added.payload?.result?.type, "response", JSON.stringify(added));
    const listed = await session.procedure({ id: "accounts", method: "query", params: { path: "settings.get_accounts" } });
    assert.deepEqual(
      listed.payload.result.data.map((account) => account.account_id),
      [ACCOUNT.account_id],
    );
    assert.deepEqual(await settingsFiles(appDir), ["settings.dat", "settings.dat.lock"]);
  });
});
