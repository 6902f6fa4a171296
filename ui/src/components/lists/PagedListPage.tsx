import { useEffect, useRef, type ReactNode } from "react";
import { ListPage, failureOf } from "@/components/lists/ListPage";

/** What a paged list screen reads of its store's pages. */
interface PagesState {
  rows: readonly unknown[];
  isPending: boolean;
  isFetching: boolean;
  error: unknown;
  refetch: () => unknown;
}

/**
 * A list screen over a store's paged list. This component alone follows the pages, so the arrival
 * of a page draws the table again and not the screen around it: its filter bar, dialogs and row
 * handlers are made by the screen, which a page's arrival leaves as it is. Drawn again at every
 * page of a long list, they were most of what a scroll allocated apart from its rows.
 */
export function PagedListPage<P extends PagesState>({
  store,
  title,
  skeleton,
  loadingWhileIdle = false,
  failureLog,
  table,
  children,
}: {
  store: { usePages(): P };
  title: string;
  skeleton: { columns: number; rows: number };
  /** The skeleton also while no first page is being fetched (no active account yet). */
  loadingWhileIdle?: boolean;
  /** Written to the console, with the error, when the list fails. */
  failureLog?: string;
  /** The list's table, from the pages as they are now. */
  table: (pages: P) => ReactNode;
  /** The screen's dialogs. */
  children?: ReactNode;
}) {
  const pages = store.usePages();
  const { error } = pages;
  // The skeleton stands for the screen's first list only. A filter's new list loads inside the
  // card: the skeleton took the filter bar away with it, and the focus of a keyboard user who had
  // just chosen a filter fell to the page.
  const listShown = useRef(false);
  const loading = !listShown.current && pages.isPending && (loadingWhileIdle || pages.isFetching);
  if (!pages.isPending) listShown.current = true;
  useEffect(() => {
    if (failureLog && error) console.error(failureLog, error);
  }, [failureLog, error]);
  return (
    <ListPage
      title={title}
      loading={loading}
      skeleton={skeleton}
      failure={failureOf(pages)}
    >
      {table(pages)}
      {children}
    </ListPage>
  );
}
