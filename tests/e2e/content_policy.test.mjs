// The page reaches no host but the application's own: a script that got into it cannot send what
// it sees elsewhere. Navigation and new windows are refused apart from this; here the page's own
// requests are. The interface itself loads whole under the same policy.
import assert from "node:assert/strict";
import { test } from "node:test";

import { launchApp, missingPrerequisite, startLoopbackServer } from "./harness.mjs";

const skip = missingPrerequisite() ?? false;

test("requests from the page to another host never leave it, and the interface's own styles and images load", { skip }, async (t) => {
  const other = await startLoopbackServer(0, () => ({
    status: 200,
    headers: { "access-control-allow-origin": "*", "content-type": "text/plain" },
    body: "reached",
  }));
  t.after(() => other.stop());
  const app = await launchApp();
  t.after(() => app.close());
  await app.session.waitForShow();

  // Each attempt settles only after its request was refused or answered, so anything that went
  // out has reached the server by then.
  const attempts = await app.session.executeAsync(
    `const [base, done] = arguments;
     const settle = (promise) => promise.then(() => "reached", (error) => "refused: " + error.name);
     const load = (element, attribute, url) => new Promise((resolve) => {
       element.onload = () => resolve("reached");
       element.onerror = () => resolve("refused");
       element[attribute] = url;
       document.head.append(element);
     });
     const stylesheet = document.createElement("link");
     stylesheet.rel = "stylesheet";
     Promise.all([
       settle(fetch(base + "/fetch")),
       settle(fetch(base + "/no-cors", { mode: "no-cors" })),
       settle(new Promise((resolve, reject) => {
         const request = new XMLHttpRequest();
         request.onload = resolve;
         request.onerror = () => reject(new Error("XMLHttpRequest"));
         request.open("GET", base + "/xhr");
         request.send();
       })),
       load(new Image(), "src", base + "/image.png"),
       load(stylesheet, "href", base + "/style.css"),
       settle(import(base + "/module.js")),
     ]).then(done);`,
    [`http://127.0.0.1:${other.port}`],
  );
  assert.deepEqual(other.requests.map((request) => request.url), []);
  assert.ok(attempts.every((attempt) => attempt.startsWith("refused")), JSON.stringify(attempts));

  // The welcome screen's code loads after the window shows.
  await app.session.waitFor("//main//img");
  const own = await app.session.execute(
    `const sheets = [...document.querySelectorAll("style, link[rel=stylesheet]")].filter((e) => !e.href?.startsWith("http:"));
     return {
       styles: sheets.length,
       applied: sheets.filter((element) => element.sheet !== null).length,
       images: [...document.images].filter((image) => !image.src.startsWith("http:")).map((image) => image.complete && image.naturalWidth > 0),
     };`,
  );
  // The bundle's stylesheet and the style elements its libraries add; the welcome screen's logo.
  assert.ok(own.styles >= 2, JSON.stringify(own));
  assert.equal(own.applied, own.styles, JSON.stringify(own));
  assert.ok(own.images.length >= 1 && own.images.every(Boolean), JSON.stringify(own));
});
