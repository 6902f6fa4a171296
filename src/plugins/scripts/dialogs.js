// The page's alert shows a native message and returns at once; confirm asks natively and returns
// a promise of the answer.
(function () {
  "use strict";
  window.alert = function (message) {
    window.__SHELL__.invoke("plugin:dialog|message", { message: String(message === undefined ? "" : message) })
      .catch((error) => console.error(error));
  };
  window.confirm = function (message) {
    return window.__SHELL__.invoke("plugin:dialog|confirm", { message: String(message === undefined ? "" : message) });
  };
})();
