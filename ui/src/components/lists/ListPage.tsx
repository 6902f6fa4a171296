import type { ReactNode } from "react";
import { ListFailure } from "@/components/lists/ListFailure";
import { ListSkeleton } from "@/components/lists/ListSkeleton";
import { PageHeader } from "@/components/shared/PageHeader";

/** A list that failed: its error, and the fetch that asks for it again. */
export interface ListFailureState {
  error: unknown;
  retry: () => unknown;
  retrying: boolean;
}

/** The failure of a list (paged or not), or null while it has none. */
export function failureOf(list: { error: unknown; refetch: () => unknown; isFetching: boolean }): ListFailureState | null {
  return list.error ? { error: list.error, retry: list.refetch, retrying: list.isFetching } : null;
}

/**
 * A list screen by the state of its list, always under the page header: the failure panel when
 * the list failed; the skeleton card while the first page loads; else the content.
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
  return (
    <>
      <PageHeader title={title} />
      {failure ? (
        <ListFailure
          what={title.toLowerCase()}
          error={failure.error}
          onRetry={() => void failure.retry()}
          retrying={failure.retrying}
        />
      ) : loading ? (
        <ListSkeleton columns={skeleton.columns} rows={skeleton.rows} />
      ) : (
        children
      )}
    </>
  );
}
