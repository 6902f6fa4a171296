import { hashKey, useInfiniteQuery, useQuery, useQueryClient, type InfiniteData } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo } from "react";
import type { AnyProcedure } from "@/api/common";
import { useActiveAccountId } from "./accounts";
import { useLoadedListChanges, watchLoadedList } from "./LoadedLists";
import { byIdQueue } from "./byIdQueue";
import { isNotFound } from "@/lib/failureText";
import { ACCOUNT_LEFT, useAccountClient } from "./procedureClientContext";
import type { PagesMeta } from "./queryClient";
import { queryKeys } from "./queryKeys";
import { DEFAULT_PAGE_SIZE, pagedListQuery, type Page, type PagePosition, type ResourceStoreDefinition } from "./resourceStore";

// The records that names and choices are read from (a license's product and policy, an owner's
// e-mail, a form's choices), whatever the account's size. Each resource has one unfiltered list,
// fetched a page of the service's largest size at a time as a choice list scrolls, under a key of
// its own that no screen's filter changes; a change of the resource fetches it again with the
// store's lists, whose keys it shares a prefix with. A name the loaded pages lack is looked for in
// the next few pages, then asked for by id (byIdQueue) and kept for the account until a change.
// The pages searched are kept for the account too, shown or not: asked again only after a change
// of the resource or a screen's refresh, never at each opening of a screen.

type Pages<R> = InfiniteData<Page<R>, PagePosition>;

// Past this many pages a missing record is asked for by id: the list may be long (licenses).
const PAGES_SEARCHED = 5;
// A look-up by id that failed for another cause than the record being gone is asked again this
// many times, then again when its row is drawn anew; meanwhile its name is still looked for.
const BY_ID_RETRIES = 3;
// Records asked for by id at once, and how long an asking waits for its row to stay in view.
const byIdCalls = byIdQueue({ limit: 4, dwellMs: 500 });
// A record asked for by id is kept for the account until a change of its resource.
const DAY_MS = 86_400_000;

// One index of the loaded records per state of a list's pages, shared by every name read from it.
const indexes = new WeakMap<object, Map<string, unknown>>();

function indexOf<R extends { id: string }>(data: Pages<R>): Map<string, R> {
  let index = indexes.get(data) as Map<string, R> | undefined;
  if (!index) {
    index = new Map(data.pages.flatMap((page) => page.rows.map((record) => [record.id, record] as const)));
    indexes.set(data, index);
  }
  return index;
}

/** Whether a failed look-up by id is asked again at once: not when the record is gone or its account left. */
function retriedById(failures: number, failure: unknown): boolean {
  return failures < BY_ID_RETRIES && failure !== ACCOUNT_LEFT && !isNotFound(failure);
}

const NO_RECORDS: never[] = [];
const ACTIVE_ACCOUNT_HASH = hashKey(queryKeys.activeAccount());

export interface LookupChoices<R> {
  /** The loaded records, in the service's order. */
  records: R[];
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
  /** No answer yet for the active account. */
  isPending: boolean;
  loadMore: () => void;
}

export interface LookupRecord<R> {
  record: R | undefined;
  /** Still looking: neither found nor known to be missing. */
  pending: boolean;
}

export interface Lookup<R> {
  useChoices(): LookupChoices<R>;
  useListed(id: string | null | undefined): R | undefined;
  useRecord(id: string | null | undefined): LookupRecord<R>;
  /** The record a typed text names whole (see `namesOne`), asked for in one request; else none. */
  useNamed(typed: string): LookupRecord<R>;
}

export interface LookupOptions {
  /** Whether a text names one record whole, as its `get_*` procedure finds it (an id, an e-mail). */
  namesOne?: (text: string) => boolean;
}

/** The look-up of one resource, from its store's paged list and its `get_*` procedure. */
export function defineLookup<R extends { id: string }, F extends object>(
  store: { definition: ResourceStoreDefinition<R, F, string> },
  get: AnyProcedure<R>,
  { namesOne }: LookupOptions = {},
): Lookup<R> {
  const { list, paged: maybePaged, initialFilters } = store.definition;
  if (!maybePaged) throw new Error(`${store.definition.name} has no paged list`);
  const paged = maybePaged;
  const listHashes = new Map<string | undefined, string>();
  watchLoadedList(list.path);

  /**
   * The list's query. Kept for the account with the pages searched for names: a screen shown
   * again names its records from what was loaded before; a change of the resource or a screen's
   * refresh fetches it anew, the window shown again does not.
   */
  function useListOptions() {
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    return {
      queryKey: queryKeys.lookup(list.path, accountId),
      ...pagedListQuery(list, paged, client, initialFilters, DEFAULT_PAGE_SIZE),
      enabled: accountId !== undefined,
      // Fresh until a change or a refresh invalidates it: neither a screen shown, the window
      // focused nor the account entered again asks for it anew. A change of the resource made
      // while no screen showed the list marks it invalidated only.
      staleTime: Infinity,
      refetchOnMount: (query: { state: { isInvalidated: boolean } }) => query.state.isInvalidated,
      gcTime: Infinity,
      meta: { keptPages: PAGES_SEARCHED } satisfies PagesMeta,
    };
  }

  /**
   * The loaded records for a choice list, and the way to load more. Mounting one sends a request
   * only while nothing is loaded for the account, or after a change of the resource.
   */
  function useChoices(): LookupChoices<R> {
    const query = useInfiniteQuery(useListOptions());
    const { data, hasNextPage, isFetchingNextPage, fetchNextPage } = query;
    const records = useMemo(() => data?.pages.flatMap((page) => page.rows) ?? (NO_RECORDS as R[]), [data]);
    const loadMore = useCallback(() => {
      if (hasNextPage && !isFetchingNextPage) void fetchNextPage({ cancelRefetch: false });
    }, [hasNextPage, isFetchingNextPage, fetchNextPage]);
    return { records, hasNextPage, isFetchingNextPage, isPending: query.isPending, loadMore };
  }

  /**
   * A record from the loaded pages alone, read without an observer of the list: a table names
   * many records at each drawing, most of them already loaded.
   */
  function useListed(id: string | null | undefined): R | undefined {
    const queryClient = useQueryClient();
    useLoadedListChanges();
    // By the queries' hashes: read at every drawing of every name, a key hashed each time took a
    // good part of each frame of a scroll.
    const cache = queryClient.getQueryCache();
    const accountId = (cache.get(ACTIVE_ACCOUNT_HASH)?.state.data as { id: string } | null | undefined)?.id;
    const data = cache.get<Pages<R>>(listHash(accountId))?.state.data;
    return id && data ? indexOf(data).get(id) : undefined;
  }

  function listHash(accountId: string | undefined): string {
    let hash = listHashes.get(accountId);
    if (hash === undefined) {
      hash = hashKey(queryKeys.lookup(list.path, accountId));
      listHashes.set(accountId, hash);
    }
    return hash;
  }

  /** One record by id: from the loaded pages, the next few pages, or else asked for by id. */
  function useRecord(id: string | null | undefined): LookupRecord<R> {
    const queryClient = useQueryClient();
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    const select = useCallback((data: Pages<R>) => (id ? indexOf(data).get(id) : undefined), [id]);
    const query = useInfiniteQuery({ ...useListOptions(), select });
    const listed = query.data;
    const pagesLoaded =
      queryClient.getQueryData<Pages<R>>(queryKeys.lookup(list.path, accountId))?.pages.length ?? 0;
    // Under the list's prefix, so a change of the resource fetches it again with the lists.
    const singleKey = queryKeys.list(list.path, accountId, { id });
    // A record already had by id (or by a name typed whole) needs no page searched.
    const had = queryClient.getQueryData(singleKey) !== undefined;
    const searching =
      Boolean(id) && !listed && !had && query.isSuccess && query.hasNextPage && pagesLoaded < PAGES_SEARCHED;
    const { isFetchingNextPage, fetchNextPage } = query;
    useEffect(() => {
      // Every cell missing a record asks; one page is fetched at a time.
      if (searching && !isFetchingNextPage) void fetchNextPage({ cancelRefetch: false });
    }, [searching, isFetchingNextPage, fetchNextPage]);
    const lookedThrough = (query.isSuccess && !searching && !isFetchingNextPage) || query.isError;
    const single = useQuery({
      queryKey: singleKey,
      // A cell that leaves the view drops its asking; an answer that comes after it left is kept.
      queryFn: ({ signal }) =>
        byIdCalls.run(() => get(client, id as never), signal, (answer) => queryClient.setQueryData(singleKey, answer)),
      enabled: Boolean(id) && accountId !== undefined && !listed && lookedThrough,
      staleTime: Infinity,
      gcTime: DAY_MS,
      retry: retriedById,
    });
    if (!id) return { record: undefined, pending: false };
    if (listed) return { record: listed, pending: false };
    // Only the service saying the record is gone makes it missing; a look-up that failed otherwise
    // has not found out yet.
    return { record: single.data ?? undefined, pending: !single.isSuccess && !(single.isError && isNotFound(single.error)) };
  }

  /**
   * The record a text typed into a choice names whole, asked for by that text in one request,
   * so that a long list need not be walked page by page to offer it. Once found, it is named by
   * its id at once wherever it is chosen.
   */
  function useNamed(typed: string): LookupRecord<R> {
    const queryClient = useQueryClient();
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    const text = typed.trim();
    const asked = text !== "" && namesOne !== undefined && namesOne(text) && accountId !== undefined;
    const named = useQuery({
      queryKey: queryKeys.list(list.path, accountId, { named: text }),
      // Asked after the typing has paused: a text typed on drops its asking before it is sent.
      queryFn: async ({ signal }) => {
        const record = await byIdCalls.run(() => get(client, text as never), signal);
        queryClient.setQueryData(queryKeys.list(list.path, accountId, { id: record.id }), record);
        return record;
      },
      enabled: asked,
      staleTime: Infinity,
      retry: false,
    });
    if (!asked) return { record: undefined, pending: false };
    return { record: named.data, pending: named.isPending };
  }

  return { useChoices, useListed, useRecord, useNamed };
}
