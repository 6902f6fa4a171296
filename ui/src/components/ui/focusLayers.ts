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
