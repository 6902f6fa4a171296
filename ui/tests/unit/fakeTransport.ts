import type { ProcedureTransport } from "@/rpc/client";

/** The channel as the host sees it: records request frames and lets a test answer them. */
export function fakeTransport() {
  const sent: { event: string; payload: any }[] = [];
  const handlers: ((payload: unknown) => void)[] = [];
  let releaseListen: () => void = () => {};
  const listenDone = new Promise<void>((resolve) => (releaseListen = resolve));
  let holdListen = false;

  const transport: ProcedureTransport = {
    async emit(event, payload) {
      sent.push({ event, payload: JSON.parse(JSON.stringify(payload)) });
    },
    async listen(event, handler) {
      if (event === "plugin:rspc:transport:resp") handlers.push(handler);
      if (holdListen) await listenDone;
      return () => {};
    },
  };

  return {
    transport,
    sent,
    /** Make listen() wait until release() is called. */
    hold() {
      holdListen = true;
    },
    release: () => releaseListen(),
    answer(payload: unknown) {
      for (const handler of handlers) handler(payload);
    },
    respond(id: string, data: unknown) {
      this.answer({ jsonrpc: "2.0", id, result: { type: "response", data } });
    },
    fail(id: string, code: number, message: string) {
      this.answer({ jsonrpc: "2.0", id, result: { type: "error", data: { code, message, data: null } } });
    },
  };
}

export const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
