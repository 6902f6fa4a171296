import { MutationCache, QueryClient } from "@tanstack/react-query";

export const MUTATION_FAILURE_PREFIX = "Procedure mutation failed:";

const DAY_MS = 86_400_000;

/** The one query cache of a page load, with the interface's defaults. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    mutationCache: new MutationCache({
      onError: (error, _variables, _context, mutation) => {
        if (!mutation.options.onError) console.error(MUTATION_FAILURE_PREFIX, error);
      },
    }),
    defaultOptions: {
      queries: {
        gcTime: DAY_MS,
        retry: false,
        staleTime: 0,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
      },
      mutations: { retry: false },
    },
  });
}
