import type { ProcedureClient } from "@/rpc/client";

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };
export type JsonObject = { [key: string]: JsonValue };

/** Paging members shared by every list input. */
export interface PageFilters {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  /** Id of the last record already shown: the records after it, in place of a page number. */
  cursor?: string | null;
}

/** Update procedures take the resource id and the record of changes. */
export type UpdateInput<T> = [id: string, changes: T];

export type Client = Pick<ProcedureClient, "query" | "mutation">;
