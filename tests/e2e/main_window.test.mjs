// The main window fits the screen it opens on (an add button or a row menu past the screen's
// edge cannot be reached) and keeps its minimum size. Each case runs on a virtual screen of its
// own size, which has no window manager: the work area is the whole screen.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { test } from "node:test";
import { promisify } from "node:util";

import { missingPrerequisite, privateFolders, removeFolders, runProgram, shownWindow, until } from "./harness.mjs";

const run = promisify(execFile);
const skip = missingPrerequisite() ?? false;

/** Starts a virtual screen of `size` ("1024x768"); resolves with { display, stop }. */
async function startScreen(size) {
  // -displayfd: the server picks a free display and writes its number once it accepts clients.
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${size}x24`, "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "inherit", "pipe"],
  });
  const exited = new Promise((resolve) => server.once("exit", resolve));
  const display = await new Promise((resolve, reject) => {
    let text = "";
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    server.once("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return {
    display,
    stop: async () => {
      server.kill("SIGTERM");
      await exited;
    },
  };
}

const cases = [
  { screen: "1920x1080", opens: { width: 1340, height: 800 } },
  { screen: "1280x1024", opens: { width: 1280, height: 800 } },
  { screen: "1024x768", opens: { width: 1024, height: 768 } },
  { screen: "640x480", opens: { width: 800, height: 600 } },
];

for (const { screen, opens } of cases) {
  test(`on a ${screen} screen the window opens at ${opens.width}x${opens.height}`, { skip }, async (t) => {
    const { display, stop } = await startScreen(screen);
    t.after(stop);
    const folders = await privateFolders();
    t.after(() => removeFolders(folders));
    const program = runProgram(folders, { environment: { DISPLAY: display } });
    t.after(() => program.stop());
    const ended = program.exited.then(async ({ code, signal }) => {
      throw new Error(`the program ended (code ${code}, signal ${signal}):\n${await program.output()}`);
    });
    const id = await Promise.race([until("the shown window", () => shownWindow(program.pid, { display })), ended]);
    const { stdout: info } = await run("xwininfo", ["-display", display, "-id", id]);
    const size = {
      width: Number(info.match(/^\s*Width: (\d+)$/m)?.[1]),
      height: Number(info.match(/^\s*Height: (\d+)$/m)?.[1]),
    };
    assert.deepEqual(size, opens, info);
  });
}
