import { LoadingMore } from "@/components/lists/LoadingMore";
import { LoadMoreSentinel, useLoadMoreSentinel } from "@/components/shared/LoadMoreSentinel";
import { ResourceTableCard, type ResourceTableCardProps } from "@/components/shared/ResourceTableCard";

/** What a paged list offers its table. */
export interface ListPages<R> {
  rows: R[];
  /** Records of the loaded pages the host could not read and left out. */
  unread?: number;
  /** The filter record the rows are of. */
  filters: unknown;
  isFetching: boolean;
  isFetchingNextPage: boolean;
  hasNextPage: boolean;
  loadMore: () => void;
}

/**
 * A row whose coming into view asks for the next page. A list without an end text keeps the empty
 * block after the table too, which asks for it when the view jumps past the row.
 */
export interface WatchedRow {
  /** The watched row stands this many places from the end of the current row order, or first. */
  fromEnd: number;
  /** The last row's text once the list is complete and not empty. */
  endText?: string;
}

/** What the card says of records the host could not read; the log names each of them. */
function unreadText(unread: number): string {
  return unread === 1
    ? "1 record could not be read and is not shown; the log names it."
    : `${unread} records could not be read and are not shown; the log names each one.`;
}

/**
 * The table card of a paged list: rows keyed by id, a spinner row with `loadingMoreText` while
 * the next page loads, the element whose coming into view loads the next page, and how many
 * records were left out.
 */
export function PagedTableCard<R extends { id: string }>({
  pages,
  loadingMoreText,
  watchedRow,
  ...card
}: Omit<ResourceTableCardProps<R>, "rows" | "notice" | "isFetching" | "getRowId" | "lastRow" | "footer" | "markedRow" | "startKey"> & {
  pages: ListPages<R>;
  loadingMoreText: string;
  watchedRow?: WatchedRow;
}) {
  const { rows, unread = 0, filters, isFetching, isFetchingNextPage, hasNextPage, loadMore } = pages;
  const rowRef = useLoadMoreSentinel<HTMLTableRowElement>(loadMore, Boolean(watchedRow) && hasNextPage && !isFetchingNextPage);
  const lastRow = isFetchingNextPage ? (
    <LoadingMore text={loadingMoreText} />
  ) : watchedRow?.endText && !hasNextPage && rows.length > 0 ? (
    <div className="text-center text-xs text-muted-foreground">{watchedRow.endText}</div>
  ) : undefined;
  return (
    <ResourceTableCard
      {...card}
      rows={rows}
      notice={
        unread > 0 && (
          <p role="status" className="text-sm text-muted-foreground">
            {unreadText(unread)}
          </p>
        )
      }
      startKey={filters}
      isFetching={isFetching}
      getRowId={(row) => row.id}
      lastRow={lastRow}
      markedRow={watchedRow && rows.length > 0 ? { fromEnd: Math.min(watchedRow.fromEnd, rows.length), ref: rowRef } : undefined}
      footer={
        watchedRow?.endText ? undefined : (
          <LoadMoreSentinel loadMore={loadMore} hasNextPage={hasNextPage} isFetchingNextPage={isFetchingNextPage} />
        )
      }
    />
  );
}
