// The interface's side of the procedure channel: one request event per call, answers matched by
// id. Calls wait for ever: the host answers every request it can read and never times one out.

export const REQUEST_EVENT = "plugin:rspc:transport";
export const RESPONSE_EVENT = "plugin:rspc:transport:resp";

export type ProcedureMethod = "query" | "mutation";

/** A failed procedure as the host reported it. A plain record, not an Error. */
export interface ProcedureError {
  code: number;
  message: string;
}

export interface ProcedureTransport {
  emit(event: string, payload: unknown): Promise<void>;
  listen(event: string, handler: (payload: unknown) => void): Promise<unknown>;
}

interface Pending {
  resolve(value: unknown): void;
  reject(error: ProcedureError): void;
}

export type IdSource = () => string;

function randomId(): string {
  return Math.random().toString(36).slice(2);
}

const NO_INPUT = Symbol("no input");

export class ProcedureClient {
  private readonly pending = new Map<string, Pending>();
  private readonly listening: Promise<unknown>;

  constructor(
    private readonly transport: ProcedureTransport,
    private readonly nextId: IdSource = randomId,
  ) {
    this.listening = transport.listen(RESPONSE_EVENT, (payload) => this.receive(payload));
  }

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
    await this.listening;
    const id = this.freshId();
    const params: { path: string; input?: unknown } = { path };
    if (input !== NO_INPUT) params.input = input;
    const answer = new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
    });
    try {
      await this.transport.emit(REQUEST_EVENT, { id, method, params });
    } catch (error) {
      this.pending.delete(id);
      throw error;
    }
    return answer;
  }

  private receive(payload: unknown): void {
    if (payload === null || typeof payload !== "object") return;
    const { id, result } = payload as { id?: unknown; result?: { type?: unknown; data?: unknown } };
    if (result === null || typeof result !== "object") return;
    const type = result.type;
    if (type === "event") return;
    if (type !== "response" && type !== "error") {
      console.error(`Received event of unknown method '${String(type)}'`);
      return;
    }
    const key = typeof id === "string" ? id : String(id);
    const waiting = this.pending.get(key);
    if (!waiting) return;
    this.pending.delete(key);
    if (type === "response") {
      waiting.resolve(result.data);
    } else {
      waiting.reject(toProcedureError(result.data));
    }
  }
}

function toProcedureError(data: unknown): ProcedureError {
  const body = (data ?? {}) as { code?: unknown; message?: unknown };
  return {
    code: typeof body.code === "number" ? body.code : 500,
    message: typeof body.message === "string" ? body.message : String(body.message ?? ""),
  };
}
