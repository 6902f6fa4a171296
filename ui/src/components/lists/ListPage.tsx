import type { ReactNode } from "react";
import { ListFailure } from "@/components/lists/ListFailure";
import { ListSkeleton } from "@/components/lists/ListSkeleton";
import { PageHeader } from "@/components/shared/PageHeader";

/** A list that failed: its error, the fetch that asks for it again, and whether rows are still shown. */
export interface ListFailureState {
  error: unknown;
  retry: () => unknown;
  retrying: boolean;
  /** A refresh failed after rows were read: they stay, with the failure beside them. */
  rowsKept: boolean;
}

/** The failure of a list (paged or not), or null while it has none. */
export function failureOf(list: {
  error: unknown;
  refetch: () => unknown;
  isFetching: boolean;
  rows: readonly unknown[];
}): ListFailureState | null {
  return list.error
    ? { error: list.error, retry: list.refetch, retrying: list.isFetching, rowsKept: list.rows.length > 0 }
    : null;
}

/**
 * A list screen by the state of its list, always under the page header: the failure panel when
 * the list failed with no rows read; the skeleton card while the first page loads; else the
 * content, under the failure of a refresh when one failed.
 */
export function ListPage({
  title,
  loading,
  skeleton,
  failure,
  children,
}: {
  title: string;
  loading: boolean;
  /** Placeholder columns and rows of the skeleton card. */
  skeleton: { columns: number; rows: number };
  /** Set when the list failed. */
  failure?: ListFailureState | false | null;
  children: ReactNode;
}) {
  const failurePanel = failure && (
    <ListFailure
      what={title.toLowerCase()}
      error={failure.error}
      onRetry={() => void failure.retry()}
      retrying={failure.retrying}
      rowsKept={failure.rowsKept}
    />
  );
  return (
    <>
      <PageHeader title={title} />
      {failure && !failure.rowsKept ? (
        failurePanel
      ) : loading ? (
        <ListSkeleton columns={skeleton.columns} rows={skeleton.rows} />
      ) : (
        <>
          {failurePanel}
          {children}
        </>
      )}
    </>
  );
}
