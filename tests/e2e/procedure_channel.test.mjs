import assert from "node:assert/strict";
import { test } from "node:test";

import { launchApp, missingPrerequisite } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;
const notSupported = "the requested operation is not supported by this server";

test("procedure requests sent through the page bridge are answered in the reply to their emit", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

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

// Posts raw command message texts to the host's message handler, as a page could without the
// bridge, and resolves with each reply as JSON, or "no answer" when none came within five seconds.
function postRaw(session, texts) {
  return session.executeAsync(
    `const [texts, done] = arguments;
     const post = (text) => Promise.race([
       window.webkit.messageHandlers.shell.postMessage(text).then((reply) => JSON.parse(reply)),
       new Promise((resolve) => setTimeout(() => resolve("no answer"), 5000)),
     ]);
     Promise.all(texts.map(post)).then(done, (error) => done(String(error)));`,
    [texts],
  );
}

const emitText = (payload) => JSON.stringify({ cmd: "plugin:event|emit", args: { event: "plugin:rspc:transport", payload } });
const answered = (id, code, message) => ({
  ok: null,
  answer: { event: "plugin:rspc:transport:resp", payload: { jsonrpc: "2.0", id, result: { type: "error", data: { code, message, data: null } } } },
});
const refused = (reason) => ({ error: `failed to parse JSON-RPC request: ${reason}` });
const badId = "data did not match any variant of untagged enum RequestId";

test("every malformed request sent as a raw command message is answered", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  const unreadable = "invalid JSON-RPC request: ";
  const list = (id, input) => `{"id":"${id}","method":"query","params":{"path":"license.list_licenses","input":${input}}}`;
  const cases = [
    [emitText({ id: 1, method: "query", params: { path: "nope.unknown" } }), answered(1, 404, notSupported)],
    [
      emitText({ id: 2, method: "call", params: { path: "settings.get_accounts" } }),
      answered(2, 400, `${unreadable}unknown variant, expected one of \`query\`, \`mutation\`, \`subscription\`, \`subscriptionStop\` at line 1 column 23`),
    ],
    [emitText({ id: 3, method: "query" }), answered(3, 400, `${unreadable}missing field \`params\` at line 1 column 25`)],
    [emitText({ id: 4, method: "query", params: null }), answered(4, 400, `${unreadable}invalid type: null, expected a params object at line 1 column 38`)],
    [emitText({ id: 5, method: "query", params: { path: 5 } }), answered(5, 400, `${unreadable}invalid type: integer, expected a string at line 1 column 43`)],
    [emitText({ id: -1, method: "query", params: { path: "settings.get_accounts" } }), refused(`${badId} at line 1 column 8`)],
    [emitText({ id: { n: 1 }, method: "query", params: { path: "settings.get_accounts" } }), refused(`${badId} at line 1 column 13`)],
    // Payloads that are the request's JSON text.
    [emitText(list("limit", '{"limit":18446744073709551616}')), answered("limit", 400, "error deserializing procedure arguments")],
    [emitText(list("deep", "[".repeat(127) + "]".repeat(127))), answered("deep", 400, `${unreadable}recursion limit exceeded at line 1 column 206`)],
    [emitText(list("syntax", "{,}")), answered("syntax", 400, `${unreadable}key must be a string at line 1 column 83`)],
    [emitText(list("range", '{"limit":1e400}')), answered("range", 400, `${unreadable}number out of range at line 1 column 94`)],
    [emitText("SECRET"), refused("expected value at line 1 column 1")],
    [emitText(5), refused("invalid type: integer, expected a request object at line 1 column 1")],
    [emitText(null), refused("invalid type: null, expected a request object at line 1 column 4")],
    // A number no page can write is refused with the message's own fault.
    [
      emitText({ id: 14, method: "query", params: { path: "license.list_licenses", input: { limit: 0 } } }).replace('"limit":0', '"limit":1e400'),
      { error: "invalid command message: number out of range at line 1 column 166" },
    ],
  ];
  const replies = await postRaw(app.session, cases.map(([text]) => text));
  cases.forEach(([text, expected], index) => assert.deepEqual(replies[index], expected, text.slice(0, 120)));
});

test("answers reach only their caller; events the host sends on its own reach listeners", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  // A request the transport cannot read is logged, and every log record goes to the page.
  const heard = await app.session.executeAsync(
    `const [text, done] = arguments;
     (async () => {
       const heard = { responses: [], logs: [] };
       const stops = await Promise.all([
         window.__SHELL__.listen("plugin:rspc:transport:resp", (message) => heard.responses.push(message.payload)),
         window.__SHELL__.listen("log://log", (message) => heard.logs.push(message.payload.message)),
       ]);
       const answer = await window.__SHELL__.emit("plugin:rspc:transport", { id: "own", method: "query", params: { path: "settings.get_accounts" } });
       await window.webkit.messageHandlers.shell.postMessage(text);
       const logged = () => heard.logs.some((line) => line.includes("failed to parse JSON-RPC request"));
       const deadline = performance.now() + 5000;
       while (!logged() && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
       stops.forEach((stop) => stop());
       done({ answer, ...heard });
     })().catch((error) => done({ error: String(error) }));`,
    [emitText("SECRET")],
  );
  assert.deepEqual(heard.answer, { jsonrpc: "2.0", id: "own", result: { type: "response", data: [] } });
  assert.deepEqual(heard.responses, []);
  assert.ok(
    heard.logs.some((line) => line.includes("failed to parse JSON-RPC request: expected value at line 1 column 1")),
    JSON.stringify(heard.logs).slice(0, 600),
  );
});

test("a wide page message holds nothing up", { skip }, async (t) => {
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  const wide = (members) => `{${Array.from({ length: members }, (_, i) => `"m${i}":${i}`).join(",")}}`;
  const request = (id, input) => `{"id":"${id}","method":"query","params":{"path":"settings.get_accounts","input":${input}}}`;
  // Far over the size limit (3.2 MB), just under it (60,000 members), and a call beside them.
  const over = emitText(request("over", wide(200000)));
  const under = emitText(request("under", wide(60000)));
  const beside = emitText({ id: "beside", method: "query", params: { path: "settings.get_accounts" } });
  const replies = await postRaw(app.session, [over, under, beside]);
  assert.deepEqual(replies[0], {
    error: `invalid command message: ${Buffer.byteLength(over)} bytes, more than the 1048576 a page message may hold`,
  });
  assert.equal(replies[1].answer?.payload.id, "under", JSON.stringify(replies[1]).slice(0, 300));
  assert.deepEqual(replies[2], {
    ok: null,
    answer: { event: "plugin:rspc:transport:resp", payload: { jsonrpc: "2.0", id: "beside", result: { type: "response", data: [] } } },
  });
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
