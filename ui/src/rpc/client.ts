// The interface's side of the procedure channel: one request event per call, answered in the reply
// to that event. Calls wait for ever: the host answers every request it can read and never times
// one out, and a reply without an answer for the call leaves it waiting.

export const REQUEST_EVENT = "plugin:rspc:transport";

export type ProcedureMethod = "query" | "mutation";

/** A failed procedure as the host reported it. A plain record, not an Error. */
export interface ProcedureError {
  code: number;
  message: string;
}

export interface ProcedureTransport {
  /** Resolves with the host's answer to the event: the response frame, or null for none. */
  emit(event: string, payload: unknown): Promise<unknown>;
}

export type IdSource = () => string;

function randomId(): string {
  return Math.random().toString(36).slice(2);
}

const NO_INPUT = Symbol("no input");

/** Where a list answer keeps how many of the service's records the host left out, unread. */
const UNREAD = Symbol("unread records");

/**
 * How many records the host could not read and left out of this list answer (0 for any other
 * value). The count travels beside the list, so copies of the array do not keep it.
 */
export function unreadCount(answer: unknown): number {
  if (!Array.isArray(answer)) return 0;
  const count = (answer as { [UNREAD]?: unknown })[UNREAD];
  return typeof count === "number" ? count : 0;
}

/** The answer's data, a list carrying its count of left-out records unseen by its enumerations. */
function withUnread(data: unknown, unread: unknown): unknown {
  if (Array.isArray(data) && typeof unread === "number" && unread > 0) {
    Object.defineProperty(data, UNREAD, { value: unread, enumerable: false });
  }
  return data;
}

const WAITS_FOR_EVER = new Promise<never>(() => {});

export class ProcedureClient {
  /** Ids of the calls sent and not yet answered. */
  private readonly pending = new Set<string>();

  constructor(
    private readonly transport: ProcedureTransport,
    private readonly nextId: IdSource = randomId,
  ) {}

  query<T = unknown>(path: string, ...input: [] | [unknown]): Promise<T> {
    return this.call<T>("query", path, input.length ? input[0] : NO_INPUT);
  }

  mutation<T = unknown>(path: string, ...input: [] | [unknown]): Promise<T> {
    return this.call<T>("mutation", path, input.length ? input[0] : NO_INPUT);
  }

  /** Number of calls still waiting for their answer. */
  get pendingCount(): number {
    return this.pending.size;
  }

  private freshId(): string {
    let id = this.nextId();
    while (id === "" || this.pending.has(id)) id = this.nextId() + randomId();
    return id;
  }

  private async call<T>(method: ProcedureMethod, path: string, input: unknown): Promise<T> {
    const id = this.freshId();
    const params: { path: string; input?: unknown } = { path };
    if (input !== NO_INPUT) params.input = input;
    this.pending.add(id);
    let frame: unknown;
    try {
      frame = await this.transport.emit(REQUEST_EVENT, { id, method, params });
    } catch (error) {
      this.pending.delete(id);
      throw error;
    }
    const result = answerFor(id, frame);
    if (!result) return WAITS_FOR_EVER;
    this.pending.delete(id);
    if (result.type === "response") return withUnread(result.data, result.unread) as T;
    throw toProcedureError(result.data);
  }
}

/** The call's answer in a response frame; nothing for a frame that does not answer this call. */
function answerFor(id: string, frame: unknown): { type: "response" | "error"; data: unknown; unread?: unknown } | undefined {
  if (frame === null || typeof frame !== "object") return undefined;
  const { id: answered, result } = frame as { id?: unknown; result?: { type?: unknown; data?: unknown; unread?: unknown } };
  if (result === null || typeof result !== "object") return undefined;
  const type = result.type;
  if (type === "event") return undefined;
  if (type !== "response" && type !== "error") {
    console.error(`Received event of unknown method '${String(type)}'`);
    return undefined;
  }
  if ((typeof answered === "string" ? answered : String(answered)) !== id) return undefined;
  return { type, data: result.data, unread: result.unread };
}

function toProcedureError(data: unknown): ProcedureError {
  const body = (data ?? {}) as { code?: unknown; message?: unknown };
  return {
    code: typeof body.code === "number" ? body.code : 500,
    message: typeof body.message === "string" ? body.message : String(body.message ?? ""),
  };
}
