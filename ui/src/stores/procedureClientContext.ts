import { createContext, useContext, useMemo } from "react";
import type { QueryClient } from "@tanstack/react-query";
import type { Client } from "@/api/common";
import type { ProcedureClient, ProcedureError } from "@/rpc/client";
import { queryKeys } from "./queryKeys";
import { accountHold, heldRefusal } from "./rateLimitHold";

export interface ProcedureContextValue {
  client: ProcedureClient;
  queryClient: QueryClient;
}

export const ProcedureContext = createContext<ProcedureContextValue | null>(null);

/** Every account change carries this key, so others can tell when one is under way. */
export const ACCOUNT_CHANGE_KEY = ["settings"] as const;

function useProcedureContext(): ProcedureContextValue {
  const value = useContext(ProcedureContext);
  if (!value) throw new Error("useProcedureClient needs AppProviders");
  return value;
}

export function useProcedureClient(): ProcedureClient {
  return useProcedureContext().client;
}

/** The answer of a call that was not sent, or whose answer was dropped: its account is no longer the active one. */
export const ACCOUNT_LEFT: ProcedureError = { code: 409, message: "Not sent: another account is active" };

// The host sends every call to the active account's service, whichever account it was made for:
// a call waits out an account change, and is sent only if its account is still the active one.

function activeIdOf(queryClient: QueryClient): string | undefined {
  return queryClient.getQueryData<{ id: string } | null>(queryKeys.activeAccount())?.id;
}

function changing(queryClient: QueryClient): boolean {
  return queryClient.isMutating({ mutationKey: ACCOUNT_CHANGE_KEY }) > 0;
}

function changeSettled(queryClient: QueryClient): Promise<void> {
  if (!changing(queryClient)) return Promise.resolve();
  return new Promise((resolve) => {
    const stop = queryClient.getMutationCache().subscribe(() => {
      if (changing(queryClient)) return;
      stop();
      resolve();
    });
  });
}

// Calls made for an account and still unanswered, per query cache.
const unanswered = new WeakMap<QueryClient, Set<Promise<unknown>>>();

function unansweredOf(queryClient: QueryClient): Set<Promise<unknown>> {
  let calls = unanswered.get(queryClient);
  if (!calls) unanswered.set(queryClient, (calls = new Set()));
  return calls;
}

/**
 * A client whose calls belong to one account: sent only while it is the active account, after
 * any account change under way. A query's answer that comes back after its account was left is
 * dropped, so that no screen stores it; a change's answer is kept, since the change was made.
 *
 * While the service's rate limit holds the account back (accountHold), a query waits unsent and
 * goes once the hold ends, also when it was itself refused; a change is refused at once and never
 * sent again by itself, since whether to make it later is the operator's choice.
 */
export function accountClient({ client, queryClient }: ProcedureContextValue, accountId: string | undefined): Client {
  const send = async <T>(method: "query" | "mutation", path: string, input: [] | [unknown]): Promise<T> => {
    const sent = client[method]<T>(path, ...input);
    const calls = unansweredOf(queryClient);
    calls.add(sent);
    try {
      const answer = await sent;
      if (method === "query" && (changing(queryClient) || activeIdOf(queryClient) !== accountId)) throw ACCOUNT_LEFT;
      return answer;
    } finally {
      calls.delete(sent);
    }
  };
  const call = async <T>(method: "query" | "mutation", path: string, input: [] | [unknown]): Promise<T> => {
    for (;;) {
      await changeSettled(queryClient);
      if (accountId === undefined || activeIdOf(queryClient) !== accountId) throw ACCOUNT_LEFT;
      const hold = accountHold(queryClient, accountId);
      if (hold.notice !== undefined) {
        if (method === "mutation") throw heldRefusal(hold);
        await hold.wait();
        continue;
      }
      const round = hold.round;
      try {
        const answer = await send<T>(method, path, input);
        hold.answered();
        return answer;
      } catch (failure) {
        if (!hold.refused(failure, round) || method === "mutation") throw failure;
      }
    }
  };
  return {
    query: <T>(path: string, ...input: [] | [unknown]) => call<T>("query", path, input),
    mutation: <T>(path: string, ...input: [] | [unknown]) => call<T>("mutation", path, input),
  } as Client;
}

/** The procedure client for calls made for `accountId` (the active account where they are made). */
export function useAccountClient(accountId: string | undefined): Client {
  const value = useProcedureContext();
  return useMemo(() => accountClient(value, accountId), [value, accountId]);
}

/**
 * Before a change that may switch the active account: what was asked for the current account is
 * cancelled, and the calls already sent are waited for (at most `boundMs`), so the host has served
 * them before it routes to another service. The change goes through `change`; once every account
 * change has settled, the cancelled queries that are still shown are fetched again if their
 * account stayed the active one.
 */
export async function changingActiveAccount<T>(queryClient: QueryClient, boundMs: number, change: () => Promise<T>): Promise<T> {
  const leaving = activeIdOf(queryClient);
  const ofLeaving = (query: { queryKey: readonly unknown[] }) => leaving !== undefined && query.queryKey[1] === leaving;
  await queryClient.cancelQueries({ predicate: ofLeaving });
  // Calls held back by the rate limit were never sent: they end now, without waiting for the hold.
  if (leaving !== undefined) accountHold(queryClient, leaving).leave(ACCOUNT_LEFT);
  const calls = [...unansweredOf(queryClient)];
  if (calls.length > 0) {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const bound = new Promise<void>((resolve) => (timer = setTimeout(resolve, boundMs)));
    await Promise.race([Promise.allSettled(calls), bound]);
    clearTimeout(timer);
  }
  try {
    return await change();
  } finally {
    void changeSettled(queryClient).then(() => {
      if (activeIdOf(queryClient) === leaving) void queryClient.refetchQueries({ predicate: ofLeaving, type: "active" });
    });
  }
}
