// The page side of crash reporting. window.__CRASH_REPORTER__.captureException(error) hands an
// error to the host as a serialised report ("plugin:sentry|envelope"); navigation breadcrumbs go
// to the host ("plugin:sentry|breadcrumb"), which keeps them: none stays in the page. Uncaught
// errors and rejections are reported too. After the first failed command nothing more is sent,
// while the caller is still told that its report went out. The host appends the call with the
// release text.
(function (release) {
  "use strict";
  if (window.__CRASH_REPORTER__) return;
  let broken = false;

  function send(command, args) {
    if (broken || !window.__SHELL__) return;
    window.__SHELL__.invoke(command, args).catch(() => {
      broken = true;
    });
  }

  function randomId() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  function describe(error) {
    if (error instanceof Error) {
      return { type: error.name || "Error", value: String(error.message), stack: error.stack };
    }
    if (error && typeof error === "object") {
      let text;
      try {
        text = JSON.stringify(error);
      } catch (_) {
        text = String(error);
      }
      return { type: "Object", value: text };
    }
    return { type: "Error", value: String(error) };
  }

  function captureException(error) {
    const id = randomId();
    const exception = describe(error);
    const event = {
      event_id: id,
      timestamp: new Date().toISOString(),
      platform: "javascript",
      level: "error",
      release: release,
      request: { url: location.pathname },
      exception: { values: [{ type: exception.type, value: exception.value }] },
      extra: exception.stack ? { stack: exception.stack } : undefined,
    };
    const payload = JSON.stringify(event);
    const envelope =
      JSON.stringify({ event_id: id, sent_at: new Date().toISOString() }) + "\n" +
      JSON.stringify({ type: "event", length: new TextEncoder().encode(payload).length }) + "\n" +
      payload + "\n";
    send("plugin:sentry|envelope", { envelope });
    return id;
  }

  function breadcrumb(from, to) {
    send("plugin:sentry|breadcrumb", {
      breadcrumb: { category: "navigation", timestamp: Date.now() / 1000, data: { from, to } },
    });
  }

  for (const name of ["pushState", "replaceState"]) {
    const original = history[name];
    history[name] = function (state, title, url) {
      const from = location.pathname;
      const result = original.apply(this, arguments);
      if (url !== undefined && location.pathname !== from) breadcrumb(from, location.pathname);
      return result;
    };
  }
  window.addEventListener("error", (event) => captureException(event.error || event.message));
  window.addEventListener("unhandledrejection", (event) => captureException(event.reason));

  Object.defineProperty(window, "__CRASH_REPORTER__", {
    value: Object.freeze({ captureException }),
    writable: false,
  });
})
