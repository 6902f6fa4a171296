import { LoadingMore } from "@/components/lists/LoadingMore";
import { LoadMoreSentinel, useLoadMoreSentinel } from "@/components/shared/LoadMoreSentinel";
import { ResourceTableCard, type ResourceTableCardProps } from "@/components/shared/ResourceTableCard";

/** What a paged list offers its table. */
export interface ListPages<R> {
  rows: R[];
  isFetching: boolean;
  isFetchingNextPage: boolean;
  hasNextPage: boolean;
  loadMore: () => void;
}

/** Where the next page is asked for: an empty block after the table, unless a row is watched. */
export interface WatchedRow {
  /** The watched row stands this many places from the end of the current row order. */
  fromEnd: number;
  /** The last row's text once the list is complete and not empty. */
  endText: string;
}

/**
 * The table card of a paged list: rows keyed by id, a spinner row with `loadingMoreText` while
 * the next page loads, and the element whose coming into view loads the next page.
 */
export function PagedTableCard<R extends { id: string }>({
  pages,
  loadingMoreText,
  watchedRow,
  ...card
}: Omit<ResourceTableCardProps<R>, "rows" | "isFetching" | "getRowId" | "lastRow" | "footer" | "markedRow"> & {
  pages: ListPages<R>;
  loadingMoreText: string;
  watchedRow?: WatchedRow;
}) {
  const { rows, isFetching, isFetchingNextPage, hasNextPage, loadMore } = pages;
  const rowRef = useLoadMoreSentinel<HTMLTableRowElement>(loadMore, Boolean(watchedRow) && hasNextPage && !isFetchingNextPage);
  const lastRow = isFetchingNextPage ? (
    <LoadingMore text={loadingMoreText} />
  ) : watchedRow && !hasNextPage && rows.length > 0 ? (
    <div className="text-center text-xs text-muted-foreground">{watchedRow.endText}</div>
  ) : undefined;
  return (
    <ResourceTableCard
      {...card}
      rows={rows}
      isFetching={isFetching}
      getRowId={(row) => row.id}
      lastRow={lastRow}
      markedRow={watchedRow && rows.length >= watchedRow.fromEnd ? { fromEnd: watchedRow.fromEnd, ref: rowRef } : undefined}
      footer={
        watchedRow ? undefined : (
          <LoadMoreSentinel loadMore={loadMore} hasNextPage={hasNextPage} isFetchingNextPage={isFetchingNextPage} />
        )
      }
    />
  );
}
