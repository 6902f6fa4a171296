import type { ProcedureClient } from "@/rpc/client";

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };
export type JsonObject = { [key: string]: JsonValue };

/** Update procedures take the resource id and the record of changes. */
export type UpdateInput<T> = [id: string, changes: T];

export type Client = Pick<ProcedureClient, "query" | "mutation">;

/**
 * One procedure's typed wrapper. Its name is written only here; the stores read `path` for the
 * cache keys. Called without an input, the request carries none.
 */
export interface Procedure<I, O> {
  (client: Client, input: I): Promise<O>;
  readonly path: string;
}

/**
 * A wrapper of whatever input, for the stores, which pass on an input the screen gave them
 * (called with `input as never`): every wrapper is one of these.
 */
export type AnyProcedure<O = unknown> = Procedure<never, O>;

type Method = "query" | "mutation";
type ToInput<I> = (input: I) => unknown;

function procedure<I, O>(method: Method, path: string, toInput?: ToInput<I>): Procedure<I, O> {
  const call = (client: Client, ...input: [] | [I]) => {
    if (input.length === 0) return client[method]<O>(path);
    return client[method]<O>(path, toInput ? toInput(input[0]) : input[0]);
  };
  return Object.assign(call, { path }) as Procedure<I, O>;
}

export const query = <I, O>(path: string, toInput?: ToInput<I>) => procedure<I, O>("query", path, toInput);
export const mutation = <I, O>(path: string, toInput?: ToInput<I>) => procedure<I, O>("mutation", path, toInput);
