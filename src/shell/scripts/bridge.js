// The page side of the host bridge, injected at document start into application pages. The host
// appends the call with the window's label. Commands travel as JSON text through the one message
// handler, whose reply ({"ok": value} or {"error": text}) settles the promise. An emitted event
// that a host listener answers carries the answer in that reply ({"ok": null, "answer": {event,
// payload}}), and emit resolves with the answer's payload (null when none answered): the caller
// gets its own answer without a round through the listeners. Events that no call asked for arrive
// through _dispatch(event name, payload as JSON text); each listener gets them as {event, id,
// payload}.
(function (windowLabel) {
  "use strict";
  if (window.__SHELL__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.shell;
  const listeners = new Map(); // event name -> Map(listener id -> handler)
  let nextHandler = 1;

  // The whole reply of the host, or a rejection with its error text.
  function call(command, args) {
    if (!channel) return Promise.reject("the host bridge is not available");
    let message;
    try {
      message = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return channel.postMessage(message).then((text) => {
      const reply = JSON.parse(text);
      if (Object.prototype.hasOwnProperty.call(reply, "error")) throw reply.error;
      return reply;
    });
  }

  function invoke(command, args) {
    return call(command, args).then((reply) => reply.ok);
  }

  function emit(event, payload) {
    const args = { event, payload: payload === undefined ? null : payload };
    return call("plugin:event|emit", args).then((reply) => (reply.answer ? reply.answer.payload : null));
  }

  async function listen(event, handler) {
    if (typeof handler !== "function") throw "listen needs a handler function";
    const id = await invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: nextHandler++ });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return function unlisten() {
      const forEvent = listeners.get(event);
      if (!forEvent || !forEvent.delete(id)) return;
      invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => {});
    };
  }

  function dispatch(event, payloadText) {
    const forEvent = listeners.get(event);
    if (!forEvent) return;
    const payload = JSON.parse(payloadText);
    for (const [id, handler] of Array.from(forEvent)) {
      try {
        handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  const shell = {
    invoke,
    emit,
    listen,
    metadata: Object.freeze({ currentWindow: Object.freeze({ label: windowLabel }) }),
  };
  Object.defineProperty(shell, "_dispatch", { value: dispatch });
  Object.defineProperty(window, "__SHELL__", { value: Object.freeze(shell), enumerable: false });
})
