import { useEffect, useRef } from "react";
import type { AccountState } from "@/stores/accounts";

/**
 * With accounts but none active, switch to the first one by name. Each account is tried at
 * most once per page load, so a host that refuses or ignores the switch cannot cause a loop.
 * Nothing is chosen while an account change is still refetching: right after the first
 * account is added the list is known a moment before the host's new active account.
 */
export function useAutomaticAccountChoice(state: AccountState): void {
  const tried = useRef(new Set<string>());
  const { isLoading, isChanging, accounts, activeAccount, switchAccount } = state;
  const first = accounts[0]?.id;
  const needed = !isLoading && !isChanging && first !== undefined && activeAccount === null;

  useEffect(() => {
    if (!needed || first === undefined || tried.current.has(first)) return;
    tried.current.add(first);
    switchAccount.mutateAsync(first).catch((error: unknown) => console.error(error));
  }, [needed, first, switchAccount]);
}
