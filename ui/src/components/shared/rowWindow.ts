// Which rows of a long table are drawn: only the rows near the view, so that a list of thousands
// does not keep thousands of rows in the page, each laid out again while it scrolls.

/** Rows drawn beyond each edge of the view. */
export const OVERSCAN_ROWS = 10;
// A row's height until the first drawn row is measured (one line of text with a row menu button,
// plus borders). Every row is taken to be as high as that one: measuring each row as it is drawn
// lays the table out again row by row while it scrolls. With one height, the drawn rows follow from
// the scroll position alone, and a page's arrival adds no bookkeeping per row already loaded.
export const ESTIMATED_ROW_PX = 45;
// The drawn rows change in blocks, so that most frames of a scroll move rows already drawn rather
// than lay the table out again.
export const ROW_BLOCK = 10;

/**
 * How many rows are drawn at once: a window's height of rows, the overscan on each side and a
 * block's slack, in whole blocks. Always the same count, so that the key of a row's place stays the
 * same as the drawn rows move by a block.
 */
export function drawnRowCount(viewHeight: number, rowHeight: number): number {
  const rowsInView = Math.ceil(viewHeight / rowHeight) + 1;
  return (Math.ceil((rowsInView + 2 * OVERSCAN_ROWS) / ROW_BLOCK) + 1) * ROW_BLOCK;
}

/** The first drawn row: the block before the overscan above the row at the top of the view. */
export function firstDrawnRow(scrollTop: number, rowHeight: number, count: number): number {
  const atTop = Math.min(Math.floor(scrollTop / rowHeight), count - 1);
  return Math.max(0, Math.floor((atTop - OVERSCAN_ROWS) / ROW_BLOCK) * ROW_BLOCK);
}
