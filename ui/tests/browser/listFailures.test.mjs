import { describe, it } from "node:test";
import { screenPath, useBrowser, withData } from "./support/browserSuite.mjs";

const harness = useBrowser();

const REFUSED = "The account's API token was refused (TOKEN_INVALID): You must be authenticated to complete the request";
const NO_ACCOUNT = "No active account";

// Every list screen, its list procedure, the host's context text and what the screen puts before it.
const SCREENS = [
  ["licenses", "license.list_licenses", "Failed to fetch licenses", ""],
  ["machines", "machine.list_machines", "Failed to fetch machines", ""],
  ["policies", "policy.list_policies", "Failed to fetch policies", ""],
  ["products", "product.list_products", "Failed to fetch products", ""],
  ["users", "user.list_users", "Failed to fetch users", "Failed to load users: "],
  ["webhook-endpoints", "webhook_endpoint.list_webhook_endpoints", "Failed to fetch webhook endpoints", ""],
  ["webhook-events", "webhook_events.list_webhook_events", "Failed to fetch webhook events", ""],
];

describe("a refused list shows the host's reason", () => {
  for (const [screen, procedure, context, prefix] of SCREENS) {
    it(`on the ${screen} screen`, async () => {
      for (const reason of [REFUSED, NO_ACCOUNT]) {
        const message = `${context}: ${reason}`;
        const page = await harness.open(screenPath(screen), withData({ answers: { [procedure]: { error: { code: 401, message } } } }));
        await page.getByText(prefix + message, { exact: true }).waitFor();
        await page.context().close();
      }
    });
  }
});
