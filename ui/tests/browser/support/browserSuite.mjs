// What every browser test file starts from: one built interface served and one browser for the
// file, and the page helpers, all from one place.
import { after, afterEach, before } from "node:test";
import { startHarness } from "./harness.mjs";

export * from "./harness.mjs";
export * from "./pendingAnswers.mjs";
export * from "./screens.mjs";

/**
 * Starts the server and the browser before the file's tests and stops them after, and closes each
 * test's pages when it ends; open() as startHarness gives it.
 */
export function useBrowser() {
  let harness;
  before(async () => (harness = await startHarness()));
  afterEach(() => harness.closePages());
  after(() => harness.stop());
  return { open: (...args) => harness.open(...args) };
}
