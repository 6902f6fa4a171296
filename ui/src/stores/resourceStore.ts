import {
  useInfiniteQuery,
  useMutation,
  useQuery,
  useQueryClient,
  keepPreviousData,
  type InfiniteData,
  type QueryClient,
} from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import type { AnyProcedure, Client } from "@/api/common";
import { reportChangeFailure } from "@/lib/errorCapture";
import { changeFailure, isNotFound, isRecordGone, mayHaveChanged } from "@/lib/failureText";
import { trackInBackground } from "@/lib/usage";
import { unreadCount } from "@/rpc/client";
import { useActiveAccountId } from "./accounts";
import { useAccountClient } from "./procedureClientContext";
import { INFINITE_SUFFIX, isLookupOf, queryKeys } from "./queryKeys";
import { storedFilters, useUiStore, type FilterRecord } from "./uiStore";

/** The service's largest page: a list shown a page at a time asks this many unless told. */
export const DEFAULT_PAGE_SIZE = 100;

// One empty list for every list without rows, so that what is built from it (a table's columns)
// stays the same from one drawing to the next.
const NO_ROWS: never[] = [];

/** One change a store offers: its procedure, its usage event and its console failure text. */
export interface ChangeDefinition {
  procedure: AnyProcedure;
  event: string;
  failureText: string;
}

export interface PagedDefinition<F> {
  /** Rows per page; an unset or zero value counts as DEFAULT_PAGE_SIZE. */
  pageSize(filters: F): number;
  /** Input of page n (from 1) with page size s. */
  pageInput(filters: F, pageNumber: number, pageSize: number): unknown;
}

export interface ResourceStoreDefinition<R, F extends object, C extends string> {
  /** Key of the filter record in the state store. */
  name: string;
  list: AnyProcedure<R[]>;
  initialFilters: F;
  /** Lists fetched in one request with input null, keyed without filters (webhooks). */
  oneRequest?: boolean;
  paged?: PagedDefinition<F>;
  changes: Record<C, ChangeDefinition>;
  /** Whether a successful change fetches the store's lists again. */
  refetchAfterChange: boolean;
}

/** Where a page starts: its number, and past the numbered pages the id of the last row before it. */
export interface PagePosition {
  number: number;
  cursor?: string;
}

export interface Page<R> {
  rows: R[];
  /** Records of the page the host could not read and left out. */
  unread: number;
  nextPage: PagePosition | undefined;
}

/** The service numbers pages up to 100; later pages follow the last row already shown. */
const LAST_NUMBERED_PAGE = 100;

export function pageSizeOrDefault(value: unknown): number {
  return typeof value === "number" && value > 0 ? value : DEFAULT_PAGE_SIZE;
}

/**
 * The page after a full one: by number up to the last numbered page, then by cursor. Records the
 * host left out count towards a full page, else one would end the list early; a page of which
 * none read has no row to follow, so the list ends there past the numbered pages.
 */
function nextPage<R extends { id: string }>(
  position: PagePosition,
  rows: R[],
  unread: number,
  pageSize: number,
): PagePosition | undefined {
  if (rows.length + unread !== pageSize) return undefined;
  const number = position.number + 1;
  if (number <= LAST_NUMBERED_PAGE) return { number };
  return rows.length > 0 ? { number, cursor: rows[rows.length - 1].id } : undefined;
}

/** The store's input of a page; a page after a cursor is asked by the cursor in place of its number. */
function positionedInput<F>(paged: PagedDefinition<F>, filters: F, position: PagePosition, pageSize: number) {
  const input = paged.pageInput(filters, position.number, pageSize) as Record<string, unknown>;
  if (position.cursor === undefined) return input;
  const { page_number: _number, ...rest } = input;
  return { ...rest, cursor: position.cursor };
}

/** Loaded pages cut to the first one, or nothing when none were loaded. */
function firstPageOnly<R>(data: InfiniteData<Page<R>, PagePosition> | undefined) {
  return data && { pages: data.pages.slice(0, 1), pageParams: data.pageParams.slice(0, 1) };
}

/**
 * What an infinite query of a paged list needs besides its key: pages from 1, a next page only
 * after a full one, past the numbered pages by cursor.
 */
export function pagedListQuery<R extends { id: string }, F>(
  list: AnyProcedure<R[]>,
  paged: PagedDefinition<F>,
  client: Client,
  filters: F,
  pageSize: number,
) {
  return {
    initialPageParam: { number: 1 } as PagePosition,
    queryFn: async ({ pageParam }: { pageParam: PagePosition }): Promise<Page<R>> => {
      const input = positionedInput(paged, filters, pageParam, pageSize);
      const answer: unknown = await list(client, input as never);
      const rows = Array.isArray(answer) ? (answer as R[]) : [];
      const unread = unreadCount(answer);
      return { rows, unread, nextPage: nextPage(pageParam, rows, unread, pageSize) };
    },
    getNextPageParam: (lastPage: Page<R>) => lastPage.nextPage,
  };
}

/**
 * A screen's refresh (its Retry): its list read again, and the account's look-ups, which name the
 * records on it and are kept until a change or this.
 */
function useRefresh(refetch: () => Promise<unknown>, accountId: string | undefined) {
  const queryClient = useQueryClient();
  return useCallback(
    () => Promise.all([refetch(), queryClient.invalidateQueries({ predicate: (query) => isLookupOf(accountId, query.queryKey) })]),
    [refetch, queryClient, accountId],
  );
}

/** The previous key's rows while a list loads, only if they are the same account's. */
function sameAccountPlaceholder(accountId: string | undefined) {
  return <T>(previous: T | undefined, previousQuery: { queryKey: readonly unknown[] } | undefined) =>
    previousQuery?.queryKey[1] === accountId ? keepPreviousData(previous) : undefined;
}

export function defineResourceStore<R extends { id: string }, F extends object, C extends string>(
  definition: ResourceStoreDefinition<R, F, C>,
) {
  const { name, list, initialFilters } = definition;
  const listProcedure = list.path;

  function useFilters() {
    const queryClient = useQueryClient();
    const accountId = useActiveAccountId();
    const stored = useUiStore((state) => storedFilters(state, accountId, name)) as F | undefined;
    const set = useUiStore((state) => state.setFilters);
    const clear = useUiStore((state) => state.clearFilters);
    const filters = stored ?? initialFilters;
    // A filter change starts the list at its top: pages of that filter record loaded earlier are
    // dropped but the first, else all of them would be fetched again and the view land mid-list.
    const startAtTop = useCallback(
      (next: F) => queryClient.setQueryData<InfiniteData<Page<R>, PagePosition>>(queryKeys.pages(listProcedure, accountId, next), firstPageOnly),
      [queryClient, accountId],
    );
    const setFilters = useCallback(
      (changes: Partial<F>) => {
        startAtTop({ ...filters, ...changes });
        set(accountId, name, initialFilters as FilterRecord, changes as FilterRecord);
      },
      [set, accountId, filters, startAtTop],
    );
    const clearFilters = useCallback(() => {
      startAtTop(initialFilters);
      clear(accountId, name, initialFilters as FilterRecord);
    }, [clear, accountId, startAtTop]);
    return { filters, setFilters, clearFilters };
  }

  function listKey(accountId: string | undefined, filters: F) {
    return definition.oneRequest
      ? queryKeys.oneRequest(listProcedure, accountId)
      : queryKeys.list(listProcedure, accountId, filters);
  }

  /** The plain list: what one request with the filter record returns. */
  function useList() {
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    const { filters } = useFilters();
    const query = useQuery({
      queryKey: listKey(accountId, filters),
      queryFn: () => list(client, (definition.oneRequest ? null : filters) as never),
      enabled: accountId !== undefined,
      // One-request lists show their first load afresh for another account; no list shows
      // another account's rows while its own load.
      placeholderData: definition.oneRequest ? undefined : sameAccountPlaceholder(accountId),
    });
    const refetch = useRefresh(query.refetch, accountId);
    return {
      rows: query.data ?? (NO_ROWS as R[]),
      /** No result yet for this key (also while no account is active). */
      isPending: query.isPending,
      isLoading: query.isLoading,
      isFetching: query.isFetching,
      error: query.error,
      refetch,
    };
  }

  /** The paged list: pages from 1, a next page only after a full page. */
  function usePages() {
    const paged = definition.paged;
    if (!paged) throw new Error(`${name} has no paged list`);
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    const { filters } = useFilters();
    const pageSize = paged.pageSize(filters);
    const query = useInfiniteQuery<Page<R>, Error, InfiniteData<Page<R>, PagePosition>, readonly unknown[], PagePosition>({
      queryKey: queryKeys.pages(listProcedure, accountId, filters),
      ...pagedListQuery(list, paged, client, filters, pageSize),
      enabled: accountId !== undefined,
    });
    const { hasNextPage, isFetchingNextPage, fetchNextPage } = query;
    const rows = useMemo(() => query.data?.pages.flatMap((page) => page.rows) ?? (NO_ROWS as R[]), [query.data]);
    const refetch = useRefresh(query.refetch, accountId);
    const unread = useMemo(() => query.data?.pages.reduce((sum, page) => sum + page.unread, 0) ?? 0, [query.data]);
    const loadMore = useCallback(() => {
      // Two watchers may ask in one turn, before the first asking is drawn: the page is asked once.
      if (hasNextPage && !isFetchingNextPage) void fetchNextPage({ cancelRefetch: false });
    }, [hasNextPage, isFetchingNextPage, fetchNextPage]);
    return {
      rows,
      /** Records of the loaded pages the host could not read and left out. */
      unread,
      /** The filter record the rows are of: a new one starts the table at its top. */
      filters,
      isPending: query.isPending,
      isFetching: query.isFetching,
      isFetchingNextPage,
      hasNextPage,
      error: query.error,
      loadMore,
      refetch,
    };
  }

  /**
   * A change: track its event and fetch the lists again, or report the failure. A failure whose
   * outcome is unknown (the service may have made the change) or that finds the record gone
   * reads the lists and records again, so the window shows what the service holds.
   */
  function useChange<I = unknown, O = unknown>(change: C) {
    const queryClient = useQueryClient();
    const accountId = useActiveAccountId();
    const client = useAccountClient(accountId);
    const { procedure, event, failureText } = definition.changes[change];
    // Every store names its deletion "delete"; its input is the record's id.
    const deletes = change === "delete";

    const readAgain = async () => {
      if (!definition.refetchAfterChange) return;
      if (definition.oneRequest) {
        await queryClient.invalidateQueries({ queryKey: queryKeys.oneRequest(listProcedure, accountId) });
        return;
      }
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: [listProcedure] }),
        queryClient.invalidateQueries({ queryKey: [listProcedure + INFINITE_SUFFIX] }),
      ]);
    };

    return useMutation<O, unknown, I>({
      mutationFn: async (input: I) => {
        try {
          return (await procedure(client, input as never)) as O;
        } catch (failure) {
          const shown = changeFailure(failure, deletes);
          if (!isRecordGone(shown)) reportChangeFailure(failureText, failure);
          throw shown;
        }
      },
      onSuccess: async (answer) => {
        trackInBackground(event);
        // The answer is the record as the service holds it now: shown at once, and still shown
        // if the lists cannot be read again.
        if (isRecord(answer)) putCachedRecord(queryClient, listProcedure, accountId, answer);
        await readAgain();
      },
      onError: async (failure, input) => {
        if (isRecordGone(failure)) dropCachedRecord(queryClient, listProcedure, accountId, input as string);
        if (isRecordGone(failure) || mayHaveChanged(failure) || isNotFound(failure)) await readAgain();
      },
    });
  }

  return { definition, useFilters, useList, usePages, useChange };
}

interface Row {
  id?: unknown;
}

function isRecord(value: unknown): value is { id: string } {
  return typeof value === "object" && value !== null && !Array.isArray(value) && typeof (value as Row).id === "string";
}

/** A cached value with `change` applied to its rows: a plain list, or each page of a paged one. */
function withRows(data: unknown, change: (rows: Row[]) => Row[]): unknown {
  if (Array.isArray(data)) return change(data as Row[]);
  const pages = (data as InfiniteData<Page<Row>> | undefined)?.pages;
  if (!Array.isArray(pages)) return data;
  return { ...(data as object), pages: pages.map((page) => ({ ...page, rows: change(page.rows) })) };
}

/** Sets every cached list, page and record of the procedure for the account to what `update` makes of it. */
function updateCached(queryClient: QueryClient, listProcedure: string, accountId: string | undefined, update: (data: unknown) => unknown) {
  for (const procedure of [listProcedure, listProcedure + INFINITE_SUFFIX]) {
    queryClient.setQueriesData({ queryKey: [procedure, accountId] }, update);
  }
}

/** Puts a record in place of the row with its id in every cached list and page, and of the record kept by id. */
function putCachedRecord(queryClient: QueryClient, listProcedure: string, accountId: string | undefined, record: { id: string }) {
  const replaced = (rows: Row[]) => (rows.some((row) => row?.id === record.id) ? rows.map((row) => (row?.id === record.id ? record : row)) : rows);
  updateCached(queryClient, listProcedure, accountId, (data) =>
    isRecord(data) && data.id === record.id ? record : withRows(data, replaced),
  );
}

/** Takes the record out of every cached list and page of the procedure, before they are read again. */
function dropCachedRecord(queryClient: QueryClient, listProcedure: string, accountId: string | undefined, id: string) {
  updateCached(queryClient, listProcedure, accountId, (data) => withRows(data, (rows) => rows.filter((row) => row?.id !== id)));
}

/** A change's procedure, its usage event and the console text of its failure. */
export function change(procedure: AnyProcedure, event: string, failureText: string): ChangeDefinition {
  return { procedure, event, failureText };
}

/**
 * The create, update and delete changes of a resource named as a title names it ("Webhook
 * Endpoint"): its usage events in title case, its failure texts in sentence case.
 */
export function recordChanges(
  api: { create: AnyProcedure; update: AnyProcedure; delete: AnyProcedure },
  noun: string,
): Record<"create" | "update" | "delete", ChangeDefinition> {
  const subject = noun.charAt(0) + noun.slice(1).toLowerCase();
  return {
    create: change(api.create, `${noun} Created`, `${subject} creation failed:`),
    update: change(api.update, `${noun} Updated`, `${subject} update failed:`),
    delete: change(api.delete, `${noun} Deleted`, `${subject} deletion failed:`),
  };
}

/** Paging by the filter's limit, with limit and page_size both set to the page size. */
export function pagedByLimit<F extends { limit?: number | null }>(extra: (filters: F) => object) {
  return {
    pageSize: (filters: F) => pageSizeOrDefault(filters.limit),
    pageInput: (filters: F, pageNumber: number, pageSize: number) => ({
      limit: pageSize,
      page_size: pageSize,
      page_number: pageNumber,
      ...extra(filters),
    }),
  };
}

/** The filter's given keys, a missing one as null. */
export function orNull<F, K extends keyof F>(filters: F, keys: readonly K[]) {
  return Object.fromEntries(keys.map((key) => [key, filters[key] ?? null]));
}

/** The given keys, each null: a filter record with nothing chosen. */
export function emptyFilters<K extends PropertyKey>(keys: readonly K[]) {
  return orNull({} as Partial<Record<K, null>>, keys) as Record<K, null>;
}
