// A primary-button click on a link that leaves the application (target "_blank", or Ctrl or Shift
// held; neither Meta nor Alt) goes to the system's browser instead of the view. Only web
// addresses are handed over.
(function () {
  "use strict";
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.target instanceof Element ? event.target.closest("a") : null;
    if (!anchor || !anchor.href) return;
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href, window.location.href);
    } catch (error) {
      return;
    }
    if (url.origin === window.location.origin) return;
    if (url.protocol !== "http:" && url.protocol !== "https:") return;
    event.preventDefault();
    window.__SHELL__.invoke("plugin:opener|open_url", { url: url.href }).catch((error) => console.error(error));
  });
})();
