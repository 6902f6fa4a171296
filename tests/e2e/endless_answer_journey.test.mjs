// A broken or hostile self-hosted service streams an answer that never ends. The program stops
// each transfer at its answer limit and says so on the screen, instead of reading until the
// transfer time-out with the whole stream in memory.
import assert from "node:assert/strict";
import { test } from "node:test";

import { SERVER_GIVES_UP_AFTER, startEndlessService } from "./endless_service.mjs";
import { byText, launchApp, missingPrerequisite, openAccountScreen, until } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;

// The program's limit, and what socket buffers may hold beyond it when it closes the connection.
const LIMIT_TEXT = "The service's answer is over the 32 MiB limit; its transfer was stopped";
const MOST_SENT = 96 * 1024 * 1024;

test("an endless answer is cut at the limit and named on the screen", { skip }, async (t) => {
  const service = await startEndlessService();
  t.after(() => service.stop());
  const app = await launchApp();
  t.after(() => app.close());
  const { session } = app;

  await openAccountScreen(session, { account: "endless", token: "endless-token", domain: service.url }, "licenses");
  await session.waitFor(byText("Failed to load licenses"));
  await session.waitFor(byText(`Failed to fetch licenses: ${LIMIT_TEXT}`));

  // Every transfer the program began, it ended itself soon after the limit.
  await until("every endless answer to end", async () =>
    service.streams.length > 0 && service.streams.every((stream) => stream.closed),
  );
  for (const stream of service.streams) {
    assert.ok(stream.bytes < SERVER_GIVES_UP_AFTER, `${stream.target}: the program read to the end`);
    assert.ok(stream.bytes < MOST_SENT, `${stream.target}: ${stream.bytes} bytes sent before the program closed it`);
  }
});
