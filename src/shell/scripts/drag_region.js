// A primary-button press on an element marked data-shell-drag-region moves the window; the second
// press of a double click maximises or restores it.
(function () {
  "use strict";
  document.addEventListener(
    "mousedown",
    (event) => {
      if (event.button !== 0 || !(event.target instanceof Element)) return;
      if (!event.target.hasAttribute("data-shell-drag-region")) return;
      event.preventDefault();
      const command = event.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging";
      window.__SHELL__.invoke(command).catch((error) => console.error(error));
    },
    true,
  );
})();
