// Answers requests that the fake bridge was told to leave unanswered ({silent: true}), so a test
// can look at a screen while its change is still running, without racing a timer.
import { recorded, waitForLog } from "./harness.mjs";

async function requestIds(page, path) {
  await waitForLog(page, (log) => log.requests.some((request) => request.params.path === path), `a request to ${path}`);
  const { requests } = await recorded(page);
  return requests.filter((request) => request.params.path === path).map((request) => request.id);
}

const pendingRequestId = async (page, path) => (await requestIds(page, path)).pop();

function reply(page, id, result) {
  return page.evaluate(([requestId, answer]) => window.__FAKE_SHELL__.reply(requestId, answer), [id, result]);
}

/** Answers the latest request to `path` with a result. */
export async function answerPending(page, path, data) {
  await reply(page, await pendingRequestId(page, path), { type: "response", data });
}

/** Answers the latest request to `path` with a procedure error. */
export async function failPending(page, path, code, message) {
  await reply(page, await pendingRequestId(page, path), { type: "error", data: { code, message, data: null } });
}

/** Answers every request to `path` so far with a result (a screen may ask for one list twice). */
export async function answerAllPending(page, path, data) {
  for (const id of await requestIds(page, path)) await reply(page, id, { type: "response", data });
}
