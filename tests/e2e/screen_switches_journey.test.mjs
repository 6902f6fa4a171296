import assert from "node:assert/strict";
import { test } from "node:test";

import { byText, launchWithAccount, missingPrerequisite } from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

// Past the web engine's rate of history writes (a hundred in ten seconds), which it refuses.
const SWITCHES = 240;

test("screen switches made by click() at a fast pace never reload the page", { skip }, async (t) => {
  const app = await launchWithAccount("products");
  t.after(() => app.close());
  const { session } = app;

  await session.waitFor(byText("All Products"));
  const origin = await session.execute("return performance.timeOrigin;");
  const last = await session.executeAsync(
    `const [switches, done] = arguments;
     let turn = 0;
     const step = () => {
       const links = [...document.querySelectorAll("[data-slot=sidebar] a")];
       const link = links[turn % links.length];
       link.click();
       if (++turn < switches) setTimeout(step, 0);
       else done(link.getAttribute("href"));
     };
     step();`,
    [SWITCHES],
  );
  assert.equal(await session.execute("return performance.timeOrigin;"), origin, "the page was loaded again");
  // The address follows the last screen once the engine takes history writes again.
  const deadline = Date.now() + 30_000;
  while ((await session.execute("return location.pathname;")) !== last && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  assert.equal(await session.execute("return location.pathname;"), last);
  assert.equal(await session.execute("return performance.timeOrigin;"), origin);
});
