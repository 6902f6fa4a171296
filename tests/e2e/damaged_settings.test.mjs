import assert from "node:assert/strict";
import { mkdir, readFile, readdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";

import { byText, containingText, launchApp, missingPrerequisite, privateFolders, removeFolders } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;
const NOTICE_TITLE = "Your saved accounts could not be loaded";

test("a damaged settings file is kept aside unchanged and the window says where", { skip }, async (t) => {
  const folders = await privateFolders();
  t.after(() => removeFolders(folders));
  const appDir = path.join(folders.XDG_DATA_HOME, "studio.velmoray.quorlan");
  await mkdir(appDir, { recursive: true, mode: 0o700 });
  // A save cut short: the file ends inside its ciphertext.
  const damaged = Buffer.from('{"nonce":"AAECAwQFBgcICQoL","ciphertext":"5XO3S/vUhy8hWlGbdvtE3Svo', "latin1");
  await writeFile(path.join(appDir, "settings.dat"), damaged, { mode: 0o600 });

  const app = await launchApp({ folders });
  try {
    const { session } = app;
    await session.waitForShow();
    await session.waitFor(byText(NOTICE_TITLE));
    const asides = (await readdir(appDir)).filter((name) => name.startsWith("settings.dat.damaged-"));
    assert.equal(asides.length, 1, `files: ${await readdir(appDir)}`);
    assert.match(asides[0], /^settings\.dat\.damaged-\d{8}T\d{6}Z$/);
    assert.deepEqual(await readFile(path.join(appDir, asides[0])), damaged);
    await session.waitFor(containingText(`It was kept unchanged as ${asides[0]}, and Quorlan started with no accounts.`));
    await session.waitFor(byText(path.join(appDir, asides[0]), "code"));

    // The operator starts afresh from the welcome page; the notice goes once dismissed.
    await session.waitFor(byText("Connect Your First Account", "button"));
    await session.click("//button[@aria-label='Dismiss']");
    await session.waitFor(byText(NOTICE_TITLE), false);
  } finally {
    await app.close();
  }
});
