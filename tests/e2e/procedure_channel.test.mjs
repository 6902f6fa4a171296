import assert from "node:assert/strict";
import { test } from "node:test";

import { launchApp, missingPrerequisite } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;

test("a procedure request sent through the page bridge is answered on the response event", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  const answer = await app.session.emitAndWait(
    "plugin:rspc:transport",
    { id: 1, method: "query", params: { path: "nope.unknown" } },
    "plugin:rspc:transport:resp",
  );
  assert.deepEqual(answer, {
    payload: {
      jsonrpc: "2.0",
      id: 1,
      result: { type: "error", data: { code: 404, message: "the requested operation is not supported by this server", data: null } },
    },
  });
});

test("commands outside the main window's permissions are refused with the permission text", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  const outcomes = await app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const attempt = (command, args) => window.__SHELL__.invoke(command, args).then(
       (value) => ({ command, value }), (error) => ({ command, error: String(error) }));
     Promise.all([
       attempt("plugin:window|hide"),
       attempt("plugin:log|log", { level: 1, message: "from the page" }),
       attempt("plugin:updater|check"),
       attempt("plugin:app|name"),
       attempt("plugin:opener|open_url", { url: "file:///etc/passwd" }),
     ]).then(done);`,
  );
  assert.deepEqual(outcomes, [
    { command: "plugin:window|hide", error: "Command plugin:window|hide not allowed by ACL" },
    { command: "plugin:log|log", error: "Command plugin:log|log not allowed by ACL" },
    { command: "plugin:updater|check", error: "Command plugin:updater|check not allowed by ACL" },
    { command: "plugin:app|name", value: "Quorlan" },
    { command: "plugin:opener|open_url", error: "Not allowed to open url file:///etc/passwd" },
  ]);
});

test("the view stays on the application origin", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  // A refused navigation never loads, so the driver stops waiting for it early.
  await app.session.command("POST", "/timeouts", { pageLoad: 1000 });
  for (const url of ["https://example.invalid/", "data:text/html,<p>elsewhere</p>", "about:blank"]) {
    await app.session.navigate(url).catch(() => {});
    assert.equal(await app.session.currentUrl(), "app://localhost/", url);
  }
  const opened = await app.session.execute("return window.open('app://localhost/other') === null;");
  assert.equal(opened, true);
  assert.equal(await app.session.execute("return window.__SHELL__.metadata.currentWindow.label;"), "main");
});
