import {
  flexRender,
  getCoreRowModel,
  useReactTable,
  type CellContext,
  type ColumnDef,
  type SortingState,
} from "@tanstack/react-table";
import { ArrowDownIcon, ArrowUpIcon, EllipsisIcon, LoaderCircleIcon } from "lucide-react";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode, type Ref, type RefObject } from "react";
import { flushSync } from "react-dom";
import { Button } from "@/components/ui/Button";
import { Card, CardAction, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/Card";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/components/ui/DropdownMenu";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow, tableCellClasses, tableRowClasses } from "@/components/ui/Table";
import { keepFocusInOpenLayer } from "@/components/ui/focusLayers";
import { cn } from "@/lib/utils";
import { ESTIMATED_ROW_PX, drawnRowCount, firstDrawnRow } from "./rowWindow";
import { columnValue, sortedRecords } from "./tableSorting";

/** A drawn row: its record, id and place in the current row order. */
interface BodyRecord<R> {
  id: string;
  index: number;
  original: R;
}

/** What a body cell is drawn from: its row, as the table would give it. */
interface BodyCellContext<R> {
  row: BodyRecord<R>;
}

/** A column as the body draws it: its id and what a cell of a row shows. */
interface BodyColumn<R> {
  id: string;
  cell: (context: BodyCellContext<R>) => ReactNode;
}

// The body's cells are drawn from the columns without the table's row model: that model makes an
// object with dozens of functions for every drawn row whenever the drawn rows change, which was
// most of what a scroll allocated. A cell is given its row (original, id, index) alone, as a
// component of its own as the table would draw it; a column without a cell shows its value.
function bodyColumn<R>(column: ColumnDef<R, unknown>): BodyColumn<R> {
  const value = columnValue(column);
  const id = column.id ?? value?.[0] ?? "";
  const { cell } = column;
  if (cell !== undefined) {
    return { id, cell: (context) => flexRender(cell, context as unknown as CellContext<R, unknown>) };
  }
  return {
    id,
    cell: ({ row }) => {
      const shown = value?.[1](row.original, row.index);
      return shown === null || shown === undefined ? null : String(shown);
    },
  };
}

// The menu column stays at the right edge of a table wider than its card, so each row's menu is
// at hand while the other columns scroll sideways under it. Opaque, as columns pass beneath.
const MENU_COLUMN = "sticky right-0 w-[50px] bg-card";
// A body row's own elements rather than the table's components: a scroll draws a row for each
// record it brings in, and a component for each cell and the row was a good part of that.
const BODY_ROW = tableRowClasses("group");
const BODY_CELL = tableCellClasses();
const MENU_CELL = tableCellClasses(cn(MENU_COLUMN, "group-hover:bg-[color-mix(in_oklab,var(--color-muted)_50%,var(--color-card))]"));

// The rows drawn are those a window's height holds from the scroll position: the box is never
// higher than the window, and the window's height is known before the box is laid out.
function useWindowHeight(): number {
  const [height, setHeight] = useState(() => window.innerHeight);
  useEffect(() => {
    const measure = () => setHeight(window.innerHeight);
    window.addEventListener("resize", measure, { passive: true });
    return () => window.removeEventListener("resize", measure);
  }, []);
  return height;
}

/**
 * The first drawn row as the box scrolls. It changes only when the drawn rows move by a block, and
 * is drawn within the scroll's own event, so that the rows are in place in the frame that shows
 * them.
 */
function useFirstDrawnRow(box: HTMLDivElement | null, rowHeight: number, count: number): number {
  const [first, setFirst] = useState(0);
  useLayoutEffect(() => {
    if (!box) return;
    const follow = () => firstDrawnRow(box.scrollTop, rowHeight, Infinity);
    let shown = follow();
    setFirst(shown);
    const onScroll = () => {
      const next = follow();
      if (next === shown) return;
      shown = next;
      flushSync(() => setFirst(next));
    };
    box.addEventListener("scroll", onScroll, { passive: true });
    return () => box.removeEventListener("scroll", onScroll);
  }, [box, rowHeight]);
  // Within the list as it is now, which may have become shorter since the last scroll.
  return Math.min(first, firstDrawnRow(Infinity, rowHeight, count));
}

function assignRef<T>(ref: Ref<T> | undefined, node: T | null) {
  if (typeof ref === "function") ref(node);
  else if (ref) (ref as RefObject<T | null>).current = node;
}

/** An empty row standing for the rows not drawn above or below the drawn ones. */
function SpacerRow({ height, columns }: { height: number; columns: number }) {
  if (height <= 0) return null;
  return (
    <tr aria-hidden>
      <td colSpan={columns} className="p-0" style={{ height }} />
    </tr>
  );
}

/** The row whose menu is open, or was last: its closing still fades beside its row. */
interface MenuRow<R> {
  id: string;
  record: R;
  /** "Actions for <label>", the menu's name as its button's. */
  name: string;
  /** Counts openings: each opening mounts the menu afresh (see DropdownMenu). */
  opening: number;
}

/** Opens the table's one menu for a row, from the row's button. */
type OpenRowMenu<R> = (row: BodyRecord<R>, name: string, button: HTMLButtonElement) => void;

interface BodyRowProps<R> {
  row: BodyRecord<R>;
  /** Compared by identity only: the cells are drawn again when the column set changes. */
  columns: BodyColumn<R>[];
  rowRef: Ref<HTMLTableRowElement> | undefined;
  /** What the row's menu button names: "Actions for <label>"; no button without it. */
  menuLabel: string | undefined;
  menuOpen: boolean;
  /** The table's menu is placed beside this row. */
  anchored: boolean;
  openMenu: OpenRowMenu<R>;
}

// One element for every row: a row drawn again for another record leaves its icon as it is.
const MENU_ICON = <EllipsisIcon />;

// The table's menu is placed by this box over the open row's button, which stays a plain button:
// a menu of its own in every row, drawn again for each record a row shows while it scrolls, took
// most of the script time of a scroll.
function RowMenuAnchor() {
  return (
    <DropdownMenuTrigger asChild>
      <span aria-hidden role="none" tabIndex={-1} className="pointer-events-none absolute inset-0" />
    </DropdownMenuTrigger>
  );
}

function BodyRowView<R>({ row, columns, rowRef, menuLabel, menuOpen, anchored, openMenu }: BodyRowProps<R>) {
  const element = useRef<HTMLTableRowElement | null>(null);
  // A press on the button of the open menu closes it (as a press outside the menu), and its click
  // then opens nothing.
  const pressedOpen = useRef(false);
  // The row now stands for another record: a focus left in it would act on that one.
  useLayoutEffect(() => {
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && element.current?.contains(focused)) focused.blur();
  }, [row.id]);
  const setElement = useCallback(
    (node: HTMLTableRowElement | null) => {
      element.current = node;
      assignRef(rowRef, node);
    },
    [rowRef],
  );
  const name = `Actions for ${menuLabel}`;
  const context: BodyCellContext<R> = { row };
  return (
    <tr className={BODY_ROW} data-index={row.index} aria-rowindex={row.index + 2} ref={setElement}>
      {/* Keyed by column: a row drawn again for another record keeps its cells' elements. */}
      {columns.map((column) => (
        <td key={column.id} className={BODY_CELL}>
          {column.cell(context)}
        </td>
      ))}
      {menuLabel !== undefined && (
        <td className={MENU_CELL}>
          <Button
            variant="ghost"
            size="iconSm"
            aria-label={name}
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            data-state={menuOpen ? "open" : "closed"}
            data-row-id={row.id}
            onPointerDown={() => (pressedOpen.current = menuOpen)}
            onClick={(event) => {
              if (pressedOpen.current) pressedOpen.current = false;
              else openMenu(row, name, event.currentTarget);
            }}
            onKeyDown={(event) => {
              if (event.key !== "ArrowDown") return;
              event.preventDefault();
              openMenu(row, name, event.currentTarget);
            }}
          >
            {MENU_ICON}
          </Button>
          {anchored && <RowMenuAnchor />}
        </td>
      )}
    </tr>
  );
}

// A row is drawn again only when its record, place, the columns, its mark or its menu change: a
// further page then draws no row drawn before.
const BodyRow = memo(
  BodyRowView,
  (before, after) =>
    before.row.original === after.row.original &&
    before.row.index === after.row.index &&
    before.columns === after.columns &&
    before.rowRef === after.rowRef &&
    before.menuLabel === after.menuLabel &&
    before.menuOpen === after.menuOpen &&
    before.anchored === after.anchored &&
    before.openMenu === after.openMenu,
) as typeof BodyRowView;

interface DrawnRowsProps<R> {
  /** The records in the current row order. */
  records: R[];
  /** Set once the box is in the page: the rows follow its scroll position. */
  scrollBox: HTMLDivElement | null;
  getRowId: (row: R) => string;
  columns: BodyColumn<R>[];
  columnCount: number;
  markedRow?: { fromEnd: number; ref: Ref<HTMLTableRowElement> };
  rowLabel?: (row: R) => string;
  hasMenu: boolean;
  /** The row whose menu is open, or was last. */
  menuRowId: string | undefined;
  menuOpen: boolean;
  openMenu: OpenRowMenu<R>;
  /** Called while the open menu's row is not among the drawn rows. */
  onMenuRowGone: () => void;
  lastRow?: ReactNode;
}

/**
 * The table body: the rows near the view between two spacer rows. It alone follows the scroll
 * position, so a scroll draws the body again and not the card, its header or the table's menu.
 */
function DrawnRowsView<R>({
  records,
  scrollBox,
  getRowId,
  columns,
  columnCount,
  markedRow,
  rowLabel,
  hasMenu,
  menuRowId,
  menuOpen,
  openMenu,
  onMenuRowGone,
  lastRow,
}: DrawnRowsProps<R>) {
  const [rowHeight, setRowHeight] = useState(ESTIMATED_ROW_PX);
  const drawnCount = drawnRowCount(useWindowHeight(), rowHeight);
  const first = useFirstDrawnRow(scrollBox, rowHeight, records.length);
  const last = Math.min(records.length - 1, first + drawnCount - 1);
  const drawnRows: BodyRecord<R>[] = [];
  for (let index = first; index <= last; index++) drawnRows.push({ id: getRowId(records[index]), index, original: records[index] });
  const menuRowDrawn = drawnRows.some((row) => row.id === menuRowId);
  useLayoutEffect(() => {
    if (menuOpen && !menuRowDrawn) onMenuRowGone();
  }, [menuOpen, menuRowDrawn, onMenuRowGone]);
  // The first drawn row's height as the engine reports it after laying the page out: measured at
  // every drawing instead, the page was laid out there and then at every frame of a scroll.
  useLayoutEffect(() => {
    const row = scrollBox?.querySelector("tbody tr[aria-rowindex]");
    if (!row) return;
    const observer = new ResizeObserver(([entry]) => {
      const measured = entry.borderBoxSize[0]?.blockSize ?? 0;
      if (measured > 0) setRowHeight((current) => (Math.abs(measured - current) > 0.5 ? measured : current));
    });
    observer.observe(row);
    return () => observer.disconnect();
  }, [scrollBox, columns, drawnRows.length]);

  return (
    <TableBody>
      <SpacerRow height={first * rowHeight} columns={columnCount} />
      {drawnRows.map((row) => {
        const { index } = row;
        return (
          <BodyRow
            // By place among the drawn rows, which shift by whole blocks and are always as many: a
            // row leaving one end comes back at the other for the next record, elements and all.
            // Made afresh instead, the elements of every row passed were kept until the engine's
            // collector ran, which a scroll hardly sets off.
            key={index % drawnCount}
            row={row}
            columns={columns}
            rowRef={markedRow && index === records.length - markedRow.fromEnd ? markedRow.ref : undefined}
            menuLabel={hasMenu ? rowLabel?.(row.original).trim() || row.id : undefined}
            menuOpen={menuOpen && menuRowId === row.id}
            anchored={menuRowId === row.id}
            openMenu={openMenu}
          />
        );
      })}
      <SpacerRow height={(records.length - 1 - last) * rowHeight} columns={columnCount} />
      {lastRow && (
        <TableRow className="hover:bg-transparent">
          <TableCell colSpan={columnCount}>{lastRow}</TableCell>
        </TableRow>
      )}
    </TableBody>
  );
}

const DrawnRows = memo(DrawnRowsView) as typeof DrawnRowsView;

export interface EmptyState {
  icon: ReactNode;
  title: string;
  description: string;
}

export interface ResourceTableCardProps<R> {
  title: string;
  description: string;
  headerAction?: ReactNode;
  /** A line under the description about the rows (records left out). */
  notice?: ReactNode;
  rows: R[];
  columns: ColumnDef<R, unknown>[];
  isFetching: boolean;
  empty: EmptyState;
  /** Menu items of one row, shown below the "Actions" label. */
  rowMenu?: (row: R, close: () => void) => ReactNode;
  /** How a row's menu button names its row (a name, else the id). */
  rowLabel?: (row: R) => string;
  getRowId: (row: R) => string;
  /** Rows after the table: the sentinel, the loading row. */
  footer?: ReactNode;
  /** Content of a last table row spanning all columns (loading more, end of list). */
  lastRow?: ReactNode;
  /** A ref for the row standing `fromEnd` places from the end in the current row order, while drawn. */
  markedRow?: { fromEnd: number; ref: Ref<HTMLTableRowElement> };
  /** Fills the page's height unless given. */
  className?: string;
  /** Another value (the list's filter record) scrolls the table back to its first row. */
  startKey?: unknown;
}

/**
 * The list card of every list screen: header with title, fetch indicator, description and an
 * action; a sortable table whose last column holds each row's menu, headed "Actions". Only the
 * rows near the view are in the page; the table's aria-rowcount counts all of them.
 */
export function ResourceTableCard<R>({
  title,
  description,
  headerAction,
  notice,
  rows,
  columns,
  isFetching,
  empty,
  rowMenu,
  rowLabel,
  getRowId,
  footer,
  lastRow,
  markedRow,
  className = "min-h-0 flex-1",
  startKey,
}: ResourceTableCardProps<R>) {
  const [sorting, setSorting] = useState<SortingState>([]);
  const [menuRow, setMenuRow] = useState<MenuRow<R> | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  // The button that opened the menu, which takes the focus back as it closes; none after a press
  // outside the menu, which leaves the focus where it went.
  const menuButton = useRef<HTMLButtonElement | null>(null);
  const pressedOutside = useRef(false);
  const openMenu = useCallback<OpenRowMenu<R>>((row, name, button) => {
    menuButton.current = button;
    pressedOutside.current = false;
    setMenuRow((last) => ({ id: row.id, record: row.original, name, opening: (last?.opening ?? 0) + 1 }));
    setMenuOpen(true);
  }, []);
  // Held as state: the body's effects run before the box's ref would be set, and the body follows
  // the box from its first drawing on.
  const [scrollBox, setScrollBox] = useState<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    if (scrollBox) scrollBox.scrollTop = 0;
  }, [scrollBox, startKey]);
  const ordered = useMemo(() => sortedRecords(rows, columns, sorting), [rows, columns, sorting]);
  const bodyColumns = useMemo(() => columns.map(bodyColumn), [columns]);
  // The first loaded record alone: the table chooses a column's first sort direction by its value.
  const firstRecord = rows[0];
  const headerData = useMemo(() => (firstRecord === undefined ? [] : [firstRecord]), [firstRecord]);
  // The header and the sorting state; the order is the one above, the body is drawn below.
  const table = useReactTable({
    data: headerData,
    autoResetAll: false,
    columns,
    state: { sorting },
    onSortingChange: setSorting,
    manualSorting: true,
    getCoreRowModel: getCoreRowModel(),
    getRowId: (row) => getRowId(row),
    defaultColumn: { enableSorting: true },
    isMultiSortEvent: (event) => (event as KeyboardEvent | MouseEvent).shiftKey,
    enableSortingRemoval: true,
  });
  const showTable = rows.length > 0;
  // The menu acts on the row's record as last loaded.
  const menuRecord = useMemo(
    () => menuRow && (ordered.find((record) => getRowId(record) === menuRow.id) ?? menuRow.record),
    [ordered, menuRow, getRowId],
  );
  // The menu's row scrolled out of the drawn rows takes its menu along, as a row menu did.
  const closeMenu = useCallback(() => setMenuOpen(false), []);
  const columnCount = columns.length + (rowMenu ? 1 : 0);

  return (
    // No shadow: without GPU drawing the card is painted again at every frame of a scroll, and
    // its blurred shadow took most of each frame.
    <Card className={cn("shadow-none", className)}>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          {title}
          {isFetching && <LoaderCircleIcon aria-label="Loading" className="size-4 animate-spin text-muted-foreground" />}
        </CardTitle>
        <CardDescription>{description}</CardDescription>
        {headerAction && <CardAction>{headerAction}</CardAction>}
        {notice}
      </CardHeader>
      <CardContent className="min-h-0 flex-1">
        {!showTable && !isFetching && (
          <div className="flex flex-col items-center justify-center gap-3 py-12 text-center">
            <div className="flex size-12 items-center justify-center rounded-full bg-muted text-muted-foreground">
              {empty.icon}
            </div>
            <h3 className="text-lg font-semibold">{empty.title}</h3>
            <p className="max-w-sm text-sm text-muted-foreground">{empty.description}</p>
          </div>
        )}
        {!showTable && isFetching && <div className="py-12" />}
        {showTable && (
          // No scroll anchoring: the list keeps its place itself as drawn rows come and go. The box
          // fills the card and is sized by it alone (strict containment), so that rows drawn and
          // moved in a scroll lay out and paint the box only, not the card and page around it.
          <div ref={setScrollBox} className="relative h-full overflow-auto [overflow-anchor:none] [contain:strict]">
            <DropdownMenu open={menuOpen} onOpenChange={(open) => !open && setMenuOpen(false)}>
              <Table aria-rowcount={ordered.length + 1}>
                <TableHeader className="sticky top-0 z-10 bg-card">
                  {table.getHeaderGroups().map((group) => (
                    <TableRow key={group.id}>
                      {group.headers.map((header) => {
                        const sortable = header.column.getCanSort();
                        const direction = header.column.getIsSorted();
                        const toggle = header.column.getToggleSortingHandler();
                        return (
                          <TableHead
                            key={header.id}
                            tabIndex={sortable ? 0 : undefined}
                            aria-sort={direction === "asc" ? "ascending" : direction === "desc" ? "descending" : undefined}
                            className={sortable ? "cursor-pointer select-none" : undefined}
                            onClick={sortable ? toggle : undefined}
                            onKeyDown={(event) => {
                              if (sortable && (event.key === "Enter" || event.key === " ")) {
                                event.preventDefault();
                                toggle?.(event);
                              }
                            }}
                          >
                            <span className="inline-flex items-center gap-1">
                              {flexRender(header.column.columnDef.header, header.getContext())}
                              {direction === "asc" && <ArrowUpIcon className="size-3" />}
                              {direction === "desc" && <ArrowDownIcon className="size-3" />}
                            </span>
                          </TableHead>
                        );
                      })}
                      {rowMenu && (
                        <TableHead className={MENU_COLUMN} data-row-menu>
                          <span className="sr-only">Actions</span>
                        </TableHead>
                      )}
                    </TableRow>
                  ))}
                </TableHeader>
                <DrawnRows
                  records={ordered}
                  scrollBox={scrollBox}
                  getRowId={getRowId}
                  columns={bodyColumns}
                  columnCount={columnCount}
                  markedRow={markedRow}
                  rowLabel={rowLabel}
                  hasMenu={Boolean(rowMenu)}
                  menuRowId={menuRow?.id}
                  menuOpen={menuOpen}
                  openMenu={openMenu}
                  onMenuRowGone={closeMenu}
                  lastRow={lastRow}
                />
              </Table>
              {rowMenu && menuRow && menuRecord !== null && (
                <DropdownMenuContent
                  key={menuRow.opening}
                  align="end"
                  className="w-48"
                  aria-labelledby={undefined}
                  aria-label={menuRow.name}
                  onInteractOutside={() => (pressedOutside.current = true)}
                  onCloseAutoFocus={(event) => {
                    keepFocusInOpenLayer(event);
                    const button = menuButton.current;
                    if (!event.defaultPrevented && !pressedOutside.current && button?.isConnected && button.dataset.rowId === menuRow.id) button.focus();
                    event.preventDefault();
                  }}
                >
                  <DropdownMenuLabel>Actions</DropdownMenuLabel>
                  <DropdownMenuSeparator />
                  {rowMenu(menuRecord, () => setMenuOpen(false))}
                </DropdownMenuContent>
              )}
            </DropdownMenu>
            {footer}
          </div>
        )}
      </CardContent>
    </Card>
  );
}
