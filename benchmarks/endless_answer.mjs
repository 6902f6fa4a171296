// The program shows its licenses screen for an account whose service streams `{"data":[` and then
// `0,` forever. Prints the program's peak memory (VmHWM) once the screen names the error, the
// time until then, and the bytes the service sent on each answer before the program closed it;
// the peak memory is compared with a target. Asserts nothing.
import { readFile } from "node:fs/promises";

import { startEndlessService } from "../tests/e2e/endless_service.mjs";
import { containingText, launchApp, openAccountScreen, until } from "../tests/e2e/harness.mjs";
import { ratioLine } from "./floor.mjs";

const MIB = 1024 * 1024;
// A few answers cut at the limit, on top of the idle program's own memory.
const PEAK_TARGET_MB = 400;

async function peakKb(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)[1]);
}

const service = await startEndlessService();
const app = await launchApp();
try {
  const { session } = app;
  await openAccountScreen(session, { account: "endless", token: "endless-token", domain: service.url }, "licenses");
  const started = performance.now();
  await session.waitFor(containingText("Failed to fetch licenses: "));
  const shownMs = performance.now() - started;
  await until("every endless answer to end", async () => service.streams.every((stream) => stream.closed));
  const peakMb = (await peakKb(await app.programPid())) / 1024;
  console.log(`error shown, after the screen opened: ${shownMs.toFixed(0)} ms`);
  console.log(`program peak memory (VmHWM): ${peakMb.toFixed(0)} MB`);
  for (const stream of service.streams)
    console.log(`sent before the program closed ${stream.target}: ${(stream.bytes / MIB).toFixed(1)} MiB`);
  ratioLine("endless answer, program peak memory", peakMb, PEAK_TARGET_MB, "MB");
} finally {
  await app.close();
  await service.stop();
}
