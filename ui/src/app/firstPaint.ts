import { emit } from "@/bridge/shell";

/** The page event that carries the page's first-paint time to the host, once per page load. */
export const FIRST_PAINT_EVENT = "startup:first-paint";

/**
 * Reports, once, when the page first painted, in milliseconds since its navigation began. A frame
 * callback runs just before the frame is drawn, so the task after it runs once it has been drawn;
 * hidden pages get no frames, so this waits for the window to be shown.
 */
export function reportFirstPaint(): void {
  requestAnimationFrame(() => {
    setTimeout(() => {
      void emit(FIRST_PAINT_EVENT, { ms: Math.round(performance.now()) }).catch(() => {});
    }, 0);
  });
}
