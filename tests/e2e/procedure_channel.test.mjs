import assert from "node:assert/strict";
import { test } from "node:test";

import { launchApp, missingPrerequisite } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;

test("procedure requests sent through the page bridge are answered on the response event", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  const notSupported = "the requested operation is not supported by this server";
  const cases = [
    {
      request: { id: 1, method: "query", params: { path: "nope.unknown" } },
      result: { type: "error", data: { code: 404, message: notSupported, data: null } },
    },
    {
      request: { id: "same-key-as-mutation", method: "mutation", params: { path: "settings.get_accounts" } },
      result: { type: "error", data: { code: 404, message: notSupported, data: null } },
    },
    {
      request: { id: 2, method: "mutation", params: { path: "settings.add_account", input: 5 } },
      result: { type: "error", data: { code: 400, message: "error deserializing procedure arguments", data: null } },
    },
    // Fresh private folders hold no account.
    { request: { id: 3, method: "query", params: { path: "settings.get_accounts" } }, result: { type: "response", data: [] } },
  ];
  for (const { request, result } of cases) {
    const answer = await app.session.procedure(request);
    assert.deepEqual(answer, { payload: { jsonrpc: "2.0", id: request.id, result } }, request.params.path);
  }
});

test("page commands are admitted by the main window's permissions only", { skip }, async (t) => {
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
       attempt("plugin:window|scale_factor"),
       attempt("plugin:opener|open_url", { url: "file:///etc/passwd" }),
     ]).then(done);`,
  );
  assert.deepEqual(outcomes, [
    { command: "plugin:window|hide", error: "Command plugin:window|hide not allowed by ACL" },
    { command: "plugin:log|log", error: "Command plugin:log|log not allowed by ACL" },
    { command: "plugin:updater|check", error: "Command plugin:updater|check not allowed by ACL" },
    { command: "plugin:app|name", value: "Quorlan" },
    // Granted, but nothing in this program answers it: a clear error, never silence.
    {
      command: "plugin:window|scale_factor",
      error: "Command plugin:window|scale_factor is not implemented by this application",
    },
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
