const LAYERS = "[role=menu], [role=dialog], [role=alertdialog], [role=listbox]";
const CONTROLS = "button, a[href], input, select, textarea, [tabindex]";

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

// The control of the page (outside every menu and dialog) that was last focused or pressed: what
// opened the dialog that is open now. A dialog opened from a row's menu would otherwise hand the
// focus back to the menu item it came from, which is gone by then, and the focus would fall to
// the page's body.
let opener: HTMLElement | null = null;

function noteOpener(event: Event): void {
  const target = event.target instanceof Element ? event.target.closest(CONTROLS) : null;
  if (target instanceof HTMLElement && target.closest(LAYERS) === null) opener = target;
}

/** Starts noting the control that opens each dialog; once per page. */
export function watchDialogOpeners(): void {
  document.addEventListener("focusin", noteOpener, true);
  document.addEventListener("pointerdown", noteOpener, true);
}

/**
 * A closing dialog's focus goes back to the control that opened it, while that control is still
 * in the page; a menu or dialog opened meanwhile keeps it.
 */
export function returnFocusToOpener(event: Event): void {
  keepFocusInOpenLayer(event);
  if (event.defaultPrevented || opener === null || !opener.isConnected) return;
  event.preventDefault();
  opener.focus();
}

/**
 * The fade-out of a menu or dialog. A closing layer stays mounted until the end of its fade is
 * delivered (in WebKitGTK only with the next rendering update, seconds on an idle page) and takes
 * no clicks meanwhile: they reach the page, not an overlay or menu that is already closed.
 */
export const FADE_OUT = "data-[state=closed]:pointer-events-none! data-[state=closed]:animate-exit";

/**
 * Makes the page outside `layer` inert, live regions and their ancestors aside; the returned
 * function undoes it. A layer that hides the page from readers (aria-hidden) without being a
 * modal dialog takes the page out of the focus order as well: hidden controls that still take the
 * focus are reached by assistive technology without a name or a place.
 */
export function inertOutside(layer: Element): () => void {
  const kept = [layer, ...document.body.querySelectorAll("[aria-live], script")];
  const made: Element[] = [];
  const walk = (parent: Element) => {
    for (const child of parent.children) {
      if (kept.includes(child)) continue;
      if (kept.some((element) => child.contains(element))) {
        walk(child);
      } else if (!child.hasAttribute("inert")) {
        child.setAttribute("inert", "");
        made.push(child);
      }
    }
  };
  walk(document.body);
  return () => {
    for (const element of made) element.removeAttribute("inert");
  };
}
