// Hostile page messages through the real bridge: the real program under the virtual display,
// driven by WebKitWebDriver with the harness of the whole-program tests.
import assert from "node:assert/strict";
import { test } from "node:test";

import { launchApp, missingPrerequisite } from "../e2e/harness.mjs";

const skip = missingPrerequisite() ?? false;

test("a message nested 100,000 deep is refused and the program goes on answering", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  // Posted as text straight to the message handler, as any script in the page can.
  const replies = await app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const depth = 100000;
     const nested = "[".repeat(depth) + "]".repeat(depth);
     const texts = [
       '{"cmd":"plugin:event|emit","args":{"event":"plugin:rspc:transport","payload":' + nested + "}}",
       '{"cmd":"plugin:app|name","args":{"deep":' + nested + "}}",
       nested,
     ];
     Promise.all(texts.map((text) => window.webkit.messageHandlers.shell.postMessage(text))).then(
       done, (error) => done(String(error)));`,
  );
  const refusal = JSON.stringify({ error: "invalid command message: nested deeper than 128 levels" });
  assert.deepEqual(replies, [refusal, refusal, refusal]);

  // The same process answers both the command layer and the procedure channel afterwards.
  assert.equal(await app.session.execute("return window.__SHELL__.invoke('plugin:app|name');"), "Quorlan");
  const answer = await app.session.procedure({ id: 1, method: "query", params: { path: "settings.get_accounts" } });
  assert.deepEqual(answer, { payload: { jsonrpc: "2.0", id: 1, result: { type: "response", data: [] } } });
});
