import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { createContext, useContext, useMemo, useSyncExternalStore, type ReactNode } from "react";
import { queryKeys } from "./queryKeys";

// One watch of the query cache for every name read from the loaded pages of a look-up list (a
// license's product, policy and owner): a table names several records in each row, and a watch
// of the cache for each of them took a good part of what a row allocated as a scroll drew it.
// The watch counts changes of those lists' records and of the active account; whoever reads a
// name from the cache reads the count too, and so is drawn again when it moves.

/** The first key parts (procedure keys) of the look-up lists. */
const watchedProcedures = new Set<string>();

/** Names read from the loaded pages of the list that `procedure` returns follow its changes. */
export function watchLoadedList(procedure: string): void {
  watchedProcedures.add(procedure);
}

const ACTIVE_ACCOUNT = queryKeys.activeAccount()[0];

function loadedListsWatch(queryClient: QueryClient) {
  let changes = 0;
  const seen = new Map<string, unknown>();
  return {
    subscribe(changed: () => void) {
      const stop = queryClient.getQueryCache().subscribe(({ type, query }) => {
        const procedure = query.queryKey[0];
        if (procedure !== ACTIVE_ACCOUNT && !watchedProcedures.has(procedure as string)) return;
        if (type === "removed") {
          seen.delete(query.queryHash);
          return;
        }
        const data = query.state.data;
        if (seen.get(query.queryHash) === data) return;
        seen.set(query.queryHash, data);
        changes += 1;
        changed();
      });
      // What changed before the watch began is read afresh once.
      changes += 1;
      changed();
      return stop;
    },
    changes: () => changes,
  };
}

const LoadedListChanges = createContext(0);

/** Around every screen, inside the query client's provider. */
export function LoadedListsProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient();
  const watch = useMemo(() => loadedListsWatch(queryClient), [queryClient]);
  const changes = useSyncExternalStore(watch.subscribe, watch.changes);
  return <LoadedListChanges.Provider value={changes}>{children}</LoadedListChanges.Provider>;
}

/** Draws the caller again whenever a watched list or the active account changes. */
export function useLoadedListChanges(): void {
  useContext(LoadedListChanges);
}
