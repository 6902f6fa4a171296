import { describe, expect, it } from "vitest";
import { OVERSCAN_ROWS, ROW_BLOCK, drawnRowCount, firstDrawnRow } from "@/components/shared/rowWindow";

describe("drawn row count", () => {
  it.each([
    [0, 45, 40],
    [450, 45, 50],
    [1024, 45, 60],
    [1024, 33, 70],
  ])("a view %i px high with rows of %i px draws %i rows", (viewHeight, rowHeight, count) => {
    expect(drawnRowCount(viewHeight, rowHeight)).toBe(count);
  });
});

describe("first drawn row", () => {
  it.each([
    ["at the top", 0, Infinity, 0],
    ["within the overscan of the top", 449, Infinity, 0],
    ["the block before the overscan above the top row", 45 * 25, Infinity, 10],
    ["unchanged within that block", 45 * 34 + 44, Infinity, 20],
    ["past the end of a shorter list: its last rows", Infinity, 95, 80],
    ["an empty list", Infinity, 0, 0],
  ])("%s", (_name, scrollTop, count, first) => {
    expect(firstDrawnRow(scrollTop, 45, count)).toBe(first);
  });
});

describe("drawn rows", () => {
  // Whole blocks at whole-block places: a row keyed by its place modulo the count keeps its key as
  // the drawn rows move by a block, and the view never shows a row that is not drawn.
  it.each([
    [768, 45],
    [1024, 45],
    [1024, 61.5],
    [300, 20],
  ])("cover a view of %i px with rows of %s px, with the overscan, at every scroll position", (viewHeight, rowHeight) => {
    const count = drawnRowCount(viewHeight, rowHeight);
    expect(count % ROW_BLOCK).toBe(0);
    for (let scrollTop = 0; scrollTop < 200 * rowHeight; scrollTop += 7) {
      const first = firstDrawnRow(scrollTop, rowHeight, Infinity);
      const top = Math.floor(scrollTop / rowHeight);
      const bottom = Math.floor((scrollTop + viewHeight) / rowHeight);
      expect(first % ROW_BLOCK).toBe(0);
      expect(first).toBeLessThanOrEqual(Math.max(0, top - OVERSCAN_ROWS));
      expect(first + count - 1).toBeGreaterThanOrEqual(bottom + OVERSCAN_ROWS);
    }
  });
});
