// Scrolling the licenses table of the real window to a row, shared by the whole-program
// benchmarks that read what a deep scroll leaves on screen.

// Scrolls the table `step` px a frame until a drawn row is row `target` (aria-rowindex counts the
// header row), waiting at the end of the loaded rows while the next page comes. A bounded round,
// so that a slow window stays within the script time limit.
const SCROLL_ROUND = `
  const [target, step, done] = arguments;
  const table = document.querySelector("table");
  let box = table.parentElement;
  while (box && getComputedStyle(box).overflowY !== "auto") box = box.parentElement;
  const lastDrawn = () => Math.max(0, ...[...table.querySelectorAll("tbody tr[aria-rowindex]")].map((row) => Number(row.getAttribute("aria-rowindex")) - 1));
  const began = performance.now();
  const frame = (now) => {
    if (lastDrawn() >= target) return done({ reached: true, at: lastDrawn() });
    if (now - began > 10000) return done({ reached: false, at: lastDrawn() });
    box.scrollTop += step;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);`;

/**
 * Scrolls until row `target` is drawn, or until the table has not moved for `stallMs`; calls
 * `betweenRounds` after each round. Resolves with { reached, at, seconds }.
 */
export async function scrollToRow(session, { target, step, stallMs, betweenRounds = async () => {} }) {
  const started = performance.now();
  let scrolled = { reached: false, at: 0 };
  for (let movedAt = performance.now(); !scrolled.reached && performance.now() - movedAt < stallMs; ) {
    const before = scrolled.at;
    scrolled = await session.executeAsync(SCROLL_ROUND, [target, step]);
    if (scrolled.at > before) movedAt = performance.now();
    await betweenRounds();
  }
  return { ...scrolled, seconds: (performance.now() - started) / 1000 };
}

/** The texts of the drawn rows' cells, a list per row. */
export const DRAWN_CELLS = `return [...document.querySelectorAll("tbody tr[aria-rowindex]")].map((row) => [...row.cells].map((cell) => cell.textContent.trim()));`;
