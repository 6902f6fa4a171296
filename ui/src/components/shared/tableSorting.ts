// The order of a list table's rows: the records sorted by the columns the sorting state names,
// without a row model of the table.
import type { ColumnDef, SortingState } from "@tanstack/react-table";

const collator = new Intl.Collator("en", { numeric: true, sensitivity: "base" });

function isEmpty(value: unknown): boolean {
  return value === null || value === undefined || value === "";
}

/** Text without regard to case with digit runs as numbers; empty values after the others. */
export function compareCellValues(a: unknown, b: unknown): number {
  if (isEmpty(a) || isEmpty(b)) return Number(isEmpty(a)) - Number(isEmpty(b));
  if (typeof a === "number" && typeof b === "number") return a - b;
  if (typeof a === "boolean" && typeof b === "boolean") return Number(a) - Number(b);
  return collator.compare(String(a), String(b));
}

export type CellValue<R> = (record: R, index: number) => unknown;

/** The id a column goes by and its value, as the table reads them: its accessor function or key. */
export function columnValue<R>(column: ColumnDef<R, unknown>): [string, CellValue<R>] | undefined {
  if ("accessorFn" in column && column.accessorFn && column.id) return [column.id, column.accessorFn];
  if ("accessorKey" in column && column.accessorKey !== undefined) {
    const key = String(column.accessorKey);
    return [column.id ?? key, (record) => (record as Record<string, unknown>)[key]];
  }
  return undefined;
}

/**
 * The records in the order the sorting asks, ties in loaded order; the records themselves when it
 * asks none. They are sorted here rather than by a row model of the table: that model is built
 * afresh, an object per record, each time a page arrives, so the table is given the drawn rows only.
 */
export function sortedRecords<R>(records: R[], columns: ColumnDef<R, unknown>[], sorting: SortingState): R[] {
  const values = new Map(
    columns.flatMap((column) => {
      const value = columnValue(column);
      return value ? [value] : [];
    }),
  );
  const keys = sorting.flatMap(({ id, desc }) => {
    const value = values.get(id);
    return value ? [{ value, desc }] : [];
  });
  if (keys.length === 0) return records;
  const placed = records.map((record, index) => ({ record, index }));
  placed.sort((a, b) => {
    for (const { value, desc } of keys) {
      const order = compareCellValues(value(a.record, a.index), value(b.record, b.index));
      if (order !== 0) return desc ? -order : order;
    }
    return a.index - b.index;
  });
  return placed.map(({ record }) => record);
}

/** Columns of a table that offers no sorting. */
export function withoutSorting<R>(columns: ColumnDef<R, unknown>[]): ColumnDef<R, unknown>[] {
  return columns.map((column) => ({ ...column, enableSorting: false }));
}
