import type { ColumnDef, SortingState } from "@tanstack/react-table";
import { describe, expect, it } from "vitest";
import { compareCellValues, sortedRecords } from "@/components/shared/tableSorting";

interface Row {
  id: string;
  email: string | null;
  seats: number;
}

const ROWS: Row[] = [
  { id: "1", email: "zed@example.com", seats: 2 },
  { id: "2", email: "amy@example.com", seats: 5 },
  { id: "3", email: "bob@example.com", seats: 2 },
  { id: "4", email: "mid@example.com", seats: 5 },
  { id: "5", email: null, seats: 0 },
];

const columns: ColumnDef<Row, unknown>[] = [
  // Named apart from the member it reads, as a column that shows more than its value is.
  { id: "user", accessorKey: "email", header: "User" },
  { accessorKey: "seats", header: "Seats" },
  { id: "place", accessorFn: (_row, index) => -index, header: "Place" },
  { id: "actions", header: "Actions" },
];

const ids = (rows: Row[]) => rows.map((row) => row.id);

describe("sorting values", () => {
  it("compares text without case, digit runs as numbers, and puts empty values last", () => {
    const values = ["item 10", null, "Item 2", "", "alpha", undefined];
    expect([...values].sort(compareCellValues)).toEqual(["alpha", "Item 2", "item 10", null, "", undefined]);
    expect([3, 1, 2].sort(compareCellValues)).toEqual([1, 2, 3]);
  });
});

describe("sorted records", () => {
  it.each<[string, SortingState, string[]]>([
    ["a column by its id, reading the member its key names", [{ id: "user", desc: false }], ["2", "3", "4", "1", "5"]],
    ["by the member's own name, which is not a column id", [{ id: "email", desc: false }], ["1", "2", "3", "4", "5"]],
    ["numbers ascending, ties in loaded order", [{ id: "seats", desc: false }], ["5", "1", "3", "2", "4"]],
    ["numbers descending, ties still in loaded order", [{ id: "seats", desc: true }], ["2", "4", "1", "3", "5"]],
    ["a second key among the ties of the first", [{ id: "seats", desc: true }, { id: "user", desc: true }], ["4", "2", "1", "3", "5"]],
    ["an accessor function, given the record's loaded place", [{ id: "place", desc: false }], ["5", "4", "3", "2", "1"]],
    ["a column without a value, which sorts nothing", [{ id: "actions", desc: false }], ["1", "2", "3", "4", "5"]],
  ])("%s", (_name, sorting, order) => {
    expect(ids(sortedRecords(ROWS, columns, sorting))).toEqual(order);
  });

  it("hands back the records themselves when nothing is sorted, and never reorders them in place", () => {
    expect(sortedRecords(ROWS, columns, [])).toBe(ROWS);
    const before = [...ROWS];
    sortedRecords(ROWS, columns, [{ id: "user", desc: false }]);
    expect(ROWS).toEqual(before);
  });
});
