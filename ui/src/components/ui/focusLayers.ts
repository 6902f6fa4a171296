/**
 * A closing menu or dialog hands the focus back to what opened it once its closing animation
 * ends. By then the focus may already sit in a menu or dialog opened meanwhile; moving it out
 * would close that menu, or make a dialog take it back selecting its field's whole text.
 */
export function keepFocusInOpenLayer(event: Event): void {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active.closest("[role=menu], [role=dialog], [role=alertdialog]") !== null) {
    event.preventDefault();
  }
}

/**
 * The fade-out of a menu or dialog. A closing layer stays mounted until the end of its fade is
 * delivered (in WebKitGTK only with the next rendering update, seconds on an idle page) and takes
 * no clicks meanwhile: they reach the page, not an overlay or menu that is already closed.
 */
export const FADE_OUT = "data-[state=closed]:pointer-events-none! data-[state=closed]:animate-exit";
