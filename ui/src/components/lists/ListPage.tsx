import type { ReactNode } from "react";
import { ListSkeleton } from "@/components/lists/ListSkeleton";
import { PageHeader } from "@/components/shared/PageHeader";

/**
 * A list screen by the state of its list: the screen's failure view, shown in place of the whole
 * page unless `headerOverFailure`; the page header over the skeleton card while the first page
 * loads; else the page header over the content.
 */
export function ListPage({
  title,
  loading,
  skeleton,
  failure,
  headerOverFailure = false,
  children,
}: {
  title: string;
  loading: boolean;
  /** Placeholder columns and rows of the skeleton card. */
  skeleton: { columns: number; rows: number };
  /** The failure view when the list failed, else nothing. */
  failure?: ReactNode;
  headerOverFailure?: boolean;
  children: ReactNode;
}) {
  const header = <PageHeader title={title} />;
  if (failure && !headerOverFailure) return failure;
  return (
    <>
      {header}
      {failure || (loading ? <ListSkeleton columns={skeleton.columns} rows={skeleton.rows} /> : children)}
    </>
  );
}
