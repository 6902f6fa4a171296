import { MutationCache, QueryClient, type Query } from "@tanstack/react-query";

export const MUTATION_FAILURE_PREFIX = "Procedure mutation failed:";

// What no screen shows is dropped after this long; a screen shown again fetches it anew.
const UNSHOWN_MS = 300_000;

interface Pages {
  pages: unknown[];
  pageParams: unknown[];
}

function isPages(data: unknown): data is Pages {
  return (
    typeof data === "object" &&
    data !== null &&
    Array.isArray((data as Pages).pages) &&
    Array.isArray((data as Pages).pageParams)
  );
}

/** What a paged list's query may say of itself in its `meta`. */
export interface PagesMeta {
  /** Pages it keeps once no screen shows it (1 unless given). */
  keptPages?: number;
}

function keptPagesOf(query: Query): number {
  const kept = (query.meta as PagesMeta | undefined)?.keptPages;
  return typeof kept === "number" && kept >= 1 ? kept : 1;
}

/**
 * A paged list that no screen shows any more keeps its first page only (or the pages its query
 * keeps): a deep scroll holds thousands of rows, and a list shown again fetches every page it holds.
 */
function keepFirstPageOnceUnshown(queryClient: QueryClient) {
  const trim = (query: Query) => {
    const data = query.state.data;
    const kept = keptPagesOf(query);
    if (query.getObserversCount() > 0 || !isPages(data) || data.pages.length <= kept) return;
    query.setData({ pages: data.pages.slice(0, kept), pageParams: data.pageParams.slice(0, kept) });
  };
  queryClient.getQueryCache().subscribe((event) => {
    if (event.type !== "observerRemoved" || event.query.getObserversCount() > 0 || !isPages(event.query.state.data)) return;
    const { query } = event;
    // A page on its way would land on the trimmed pages: it is called off first.
    if (query.state.fetchStatus === "fetching") void query.cancel({ revert: true }).then(() => trim(query));
    else trim(query);
  });
}

/** The one query cache of a page load, with the interface's defaults. */
export function createQueryClient(): QueryClient {
  const queryClient = new QueryClient({
    mutationCache: new MutationCache({
      onError: (error, _variables, _context, mutation) => {
        if (!mutation.options.onError) console.error(MUTATION_FAILURE_PREFIX, error);
      },
    }),
    defaultOptions: {
      queries: {
        gcTime: UNSHOWN_MS,
        retry: false,
        staleTime: 0,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
      },
      mutations: { retry: false },
    },
  });
  keepFirstPageOnceUnshown(queryClient);
  return queryClient;
}
