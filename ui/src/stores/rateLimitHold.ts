import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useSyncExternalStore } from "react";
import { rateLimitRefusal, rateLimitText } from "@/lib/failureText";
import type { ProcedureError } from "@/rpc/client";

// The service refuses what an account asks over its rate limit until a moment it names. Asking
// on meanwhile only gets more refusals (and a table that asks again at each refusal asks without
// end), so one refusal holds back every request of the account until then.

// A hold lasts at least this long, doubling with each refusal in a row up to the longest: a clock
// behind the service's reads its moment as past, and would else ask again at once.
const SHORTEST_HOLD_MS = 1000;
const LONGEST_HOLD_MS = 60_000;

export interface RateLimitHold {
  /** The rate-limit text, naming when requests go again, while the hold lasts; else undefined. */
  readonly notice: string | undefined;
  /** Holds begun so far: a request notes it when sent, so a refusal tells a hold it began from one it met. */
  readonly round: number;
  /** Resolves once no hold lasts (at once when none does); rejects when `leave` ends the wait. */
  wait(): Promise<void>;
  /** A request sent in `round` failed: whether that was a refusal for the rate limit (which holds). */
  refused(failure: unknown, round: number): boolean;
  /** A request was answered: the service takes requests again. */
  answered(): void;
  /** Ends every wait with `reason`; the hold itself lasts. */
  leave(reason: unknown): void;
  subscribe(listener: () => void): () => void;
}

export function rateLimitHold(): RateLimitHold {
  let until = 0;
  let notice: string | undefined;
  let round = 0;
  // Holds begun with no answer between them.
  let inARow = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const waiting = new Set<{ resolve: () => void; reject: (reason: unknown) => void }>();
  const listeners = new Set<() => void>();

  const tell = () => listeners.forEach((listener) => listener());

  function end() {
    timer = undefined;
    notice = undefined;
    const released = [...waiting];
    waiting.clear();
    released.forEach((wait) => wait.resolve());
    tell();
  }

  function holdUntil(moment: number) {
    until = moment;
    notice = rateLimitText(moment);
    clearTimeout(timer);
    timer = setTimeout(end, Math.max(0, moment - Date.now()));
    tell();
  }

  return {
    get notice() {
      return notice;
    },
    get round() {
      return round;
    },
    wait() {
      if (notice === undefined) return Promise.resolve();
      return new Promise((resolve, reject) => waiting.add({ resolve, reject }));
    },
    refused(failure, sentIn) {
      const now = Date.now();
      const refusal = rateLimitRefusal(failure, now);
      if (!refusal) return false;
      // A request sent before the latest hold began was refused for what began it: no new hold.
      let shortest = 0;
      if (sentIn === round) {
        round += 1;
        inARow += 1;
        shortest = Math.min(SHORTEST_HOLD_MS * 2 ** (inARow - 1), LONGEST_HOLD_MS);
      }
      const moment = Math.max(now + shortest, refusal.nextRequestAt ?? 0);
      if (moment > now && (notice === undefined || moment > until)) holdUntil(moment);
      return true;
    },
    answered() {
      inARow = 0;
    },
    leave(reason) {
      const ended = [...waiting];
      waiting.clear();
      ended.forEach((wait) => wait.reject(reason));
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// One hold per account, per query cache (a page load), shared by every client of the account.
const holds = new WeakMap<QueryClient, Map<string, RateLimitHold>>();

export function accountHold(queryClient: QueryClient, accountId: string): RateLimitHold {
  let ofCache = holds.get(queryClient);
  if (!ofCache) holds.set(queryClient, (ofCache = new Map()));
  let hold = ofCache.get(accountId);
  if (!hold) ofCache.set(accountId, (hold = rateLimitHold()));
  return hold;
}

/** What a change asked for while the account is held is refused with. */
export function heldRefusal(hold: RateLimitHold): ProcedureError {
  return { code: 500, message: hold.notice ?? "" };
}

/** The rate-limit text while the account's requests are held back, else undefined. */
export function useRateLimitNotice(accountId: string | undefined): string | undefined {
  const queryClient = useQueryClient();
  const hold = accountId === undefined ? undefined : accountHold(queryClient, accountId);
  const subscribe = useCallback((listener: () => void) => hold?.subscribe(listener) ?? (() => {}), [hold]);
  return useSyncExternalStore(subscribe, () => hold?.notice);
}
