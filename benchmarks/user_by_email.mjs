// Drives the real window through the whole-program harness against 10,000 users behind a service
// that takes 300 ms an answer: the owner choice of the license form, the whole e-mail address of
// the 10,000th user (the last the service lists) pasted into its search, and the time until that
// user is offered, beside one request to the same service; with the requests the search sent.
// Prints figures and the ratio with its target, asserts nothing.
import { readFile } from "node:fs/promises";

import { byLabel, byText, dialog, launchWithAccount, missingPrerequisite, option } from "../tests/e2e/harness.mjs";
import { ratioLine } from "./floor.mjs";

const USERS = 10000;
const ANSWER_MS = 300;
const TARGET_S = 5;
// The service lists the newest first: the first user made is the last listed.
const EMAIL = "user1@example.org";

const missing = missingPrerequisite({ fakeService: true });
if (missing) {
  console.error(`user_by_email: cannot measure: ${missing}`);
  process.exit(1);
}

const userPage = /^GET \/v1\/(accounts\/[^/]+\/)?users\?/;
const byEmail = new RegExp(`^GET /v1/(accounts/[^/]+/)?users/${EMAIL.replace(/[.+]/g, "\\$&")}$`);

const app = await launchWithAccount("licenses", { flags: ["--users", String(USERS), "--answer-delay-ms", String(ANSWER_MS)] });
try {
  const { session, fake } = app;
  await session.waitFor(byText("All Licenses"));
  await session.click(byText("Add License", "button"));
  await session.click(`${dialog("Create New License")}${byLabel("Owner")}`);
  const search = "//input[@aria-label='Search users']";
  await session.waitFor(search);
  const before = (await fake.requests()).length;

  const pasted = performance.now();
  await session.paste(search, EMAIL);
  let offeredS = null;
  for (let waited = 0; offeredS === null && waited < 3; waited += 1) {
    try {
      await session.waitFor(option(EMAIL));
      offeredS = (performance.now() - pasted) / 1000;
    } catch {
      // Walking page by page takes longer than one wait.
    }
  }
  const sent = (await fake.requests()).slice(before);

  const asked = performance.now();
  await fetch(`${fake.url}/v1/ping`);
  const oneRequestS = (performance.now() - asked) / 1000;

  console.log(
    `${EMAIL}, the ${USERS.toLocaleString("en-US")}th user, ${offeredS === null ? "not offered within 180 s" : `offered ${offeredS.toFixed(2)} s after its whole e-mail was pasted`}; ` +
      `one request to the ${ANSWER_MS} ms service: ${oneRequestS.toFixed(2)} s` +
      (offeredS === null ? "" : `, ratio ${(offeredS / oneRequestS).toFixed(1)}`),
  );
  console.log(
    `requests meanwhile: ${sent.filter((line) => byEmail.test(line)).length} by e-mail, ${sent.filter((line) => userPage.test(line)).length} user pages, ${sent.length} in all`,
  );
  ratioLine(`time to offer the ${USERS.toLocaleString("en-US")}th user with its whole e-mail typed, behind a ${ANSWER_MS} ms service`, offeredS ?? Infinity, TARGET_S, "s");
} finally {
  await app.close();
}
console.log(`load: ${(await readFile("/proc/loadavg", "utf8")).trim()}`);
