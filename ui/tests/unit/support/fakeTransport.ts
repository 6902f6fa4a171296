import type { ProcedureTransport } from "@/rpc/client";

/** The channel as the host sees it: records request frames and lets a test reply to each. */
export function fakeTransport() {
  const sent: { event: string; payload: any }[] = [];
  const replies = new Map<string, (frame: unknown) => void>();

  const transport: ProcedureTransport = {
    emit(event, payload) {
      sent.push({ event, payload: JSON.parse(JSON.stringify(payload)) });
      return new Promise((resolve) => replies.set((payload as { id: string }).id, resolve));
    },
  };

  return {
    transport,
    sent,
    /** Replies to the request with that id (a request is replied to once; later replies do nothing). */
    reply(id: string, frame: unknown) {
      const settle = replies.get(id);
      replies.delete(id);
      settle?.(frame);
    },
    respond(id: string, data: unknown) {
      this.reply(id, { jsonrpc: "2.0", id, result: { type: "response", data } });
    },
    fail(id: string, code: number, message: string) {
      this.reply(id, { jsonrpc: "2.0", id, result: { type: "error", data: { code, message, data: null } } });
    },
  };
}

export const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
