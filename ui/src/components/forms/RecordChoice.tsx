import { CheckIcon, ChevronDownIcon } from "lucide-react";
import { Popover as PopoverPrimitive } from "radix-ui";
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useController, type Control, type FieldValues, type Path } from "react-hook-form";
import { cn } from "@/lib/utils";
import type { Lookup } from "@/stores/lookups";

interface Entry {
  value: string | null;
  label: string;
}

// Steps of Page Up and Page Down through the list.
const PAGE_STEP = 10;

/** Whether an entry stands for what is typed: its text holds it, or it is the id typed whole. */
function matches(entry: Entry, typed: string): boolean {
  const wanted = typed.trim().toLowerCase();
  return wanted === "" || entry.label.toLowerCase().includes(wanted) || entry.value?.toLowerCase() === wanted;
}

// Every entry is one line of this height, so the list draws only the entries in its view.
const ENTRY_PX = 32;
// The list's greatest height (max-h-64).
const LIST_PX = 256;
// Entries drawn beyond each edge of the view.
const OVERSCAN = 8;

/** The range of entries within reach of a list scrolled to `scrollTop`, `viewPx` high. */
function drawnRange(count: number, scrollTop: number, viewPx: number): { first: number; end: number } {
  const first = Math.max(0, Math.floor(scrollTop / ENTRY_PX) - OVERSCAN);
  const end = Math.min(count, Math.ceil((scrollTop + viewPx) / ENTRY_PX) + OVERSCAN);
  return { first, end: Math.max(first, end) };
}

/** The scroll position that brings entry `index` into a view of `viewPx` at `scrollTop`. */
function scrolledTo(index: number, scrollTop: number, viewPx: number): number {
  const top = index * ENTRY_PX;
  if (top < scrollTop) return top;
  if (top + ENTRY_PX > scrollTop + viewPx) return top + ENTRY_PX - viewPx;
  return scrollTop;
}

/**
 * The entries of an open list near its view, between two spacers that keep its scroll height. A
 * component of its own, so that a closed choice, drawn again with its screen, makes no element
 * for each record it holds.
 */
function ChoiceOptions({ listId, entries, value, active, setActive, pick, scrollTop }: {
  listId: string;
  entries: Entry[];
  value: string | null;
  active: number;
  setActive: (index: number) => void;
  pick: (entry: Entry) => void;
  scrollTop: number;
}) {
  const { first, end } = drawnRange(entries.length, scrollTop, LIST_PX);
  return (
    <>
      <div aria-hidden style={{ height: first * ENTRY_PX }} />
      {entries.slice(first, end).map((entry, offset) => {
        const index = first + offset;
        return (
          <div
            key={entry.value ?? ""}
            id={`${listId}-${index}`}
            data-index={index}
            role="option"
            aria-selected={entry.value === value}
            aria-setsize={entries.length}
            aria-posinset={index + 1}
            data-active={index === active ? "" : undefined}
            onPointerMove={() => setActive(index)}
            onClick={() => pick(entry)}
            style={{ height: ENTRY_PX }}
            className="relative flex cursor-default items-center rounded-sm pr-8 pl-2 text-sm select-none data-[active]:bg-accent data-[active]:text-accent-foreground"
          >
            <span className="truncate">{entry.label}</span>
            {entry.value === value && <CheckIcon className="absolute right-2 size-4" />}
          </div>
        );
      })}
      <div aria-hidden style={{ height: (entries.length - end) * ENTRY_PX }} />
    </>
  );
}

/** What the list's line under the entries says: loading, how far a search has got, or no match. */
function listStatus(
  choices: { isPending: boolean; isFetchingNextPage: boolean; hasNextPage: boolean; records: unknown[] },
  typed: string,
  matched: number,
  things: string,
  namedPending: boolean,
): string {
  if (choices.isPending || namedPending) return "Loading...";
  if (matched === 0 && typed.trim() !== "" && choices.hasNextPage) {
    return `No match among the first ${choices.records.length.toLocaleString("en-US")} ${things}; loading more...`;
  }
  if (choices.isFetchingNextPage) return "Loading...";
  return matched === 0 ? "No matches" : "";
}

/** Calls loadMore while the element at the end of a scrolled list is within reach of its view. */
function useLoadMoreAtEnd(list: HTMLElement | null, end: HTMLElement | null, loadMore: () => void, armed: boolean) {
  useEffect(() => {
    if (!list || !end || !armed) return;
    const observer = new IntersectionObserver(
      (seen) => {
        if (seen.some((entry) => entry.isIntersecting)) loadMore();
      },
      { root: list, rootMargin: "100px" },
    );
    observer.observe(end);
    return () => observer.disconnect();
  });
}

/** What a RecordChoice is besides its value. */
export interface RecordChoiceBase<R extends { id: string }> {
  id?: string;
  /** The accessible name, where no label element names the choice. */
  label?: string;
  lookup: Lookup<R>;
  /** The text that stands for a record in the choice and its list. */
  text: (record: R) => string;
  placeholder: string;
  /** What the records are, in the plural ("policies"): names the list and its search box. */
  things: string;
  /** An entry first in the list that stands for no value (a filter's "All Products"). */
  noneText?: string;
  disabled?: boolean;
  invalid?: boolean;
  className?: string;
}

export interface RecordChoiceProps<R extends { id: string }> extends RecordChoiceBase<R> {
  value: string | null | undefined;
  onChange: (value: string | null) => void;
}

/**
 * A choice of one record of an account of any size: a combobox whose list holds the records
 * loaded so far and loads more as it is scrolled to its end; typing narrows it to the records
 * whose text holds what is typed (and keeps loading while few are left). The chosen record is
 * named even when no page loaded so far holds it.
 */
export function RecordChoice<R extends { id: string }>({
  id,
  label,
  value,
  onChange,
  lookup,
  text,
  placeholder,
  things,
  noneText,
  disabled,
  invalid,
  className,
}: RecordChoiceProps<R>) {
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [active, setActive] = useState(0);
  const [list, setList] = useState<HTMLDivElement | null>(null);
  const [end, setEnd] = useState<HTMLDivElement | null>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const listId = useId();
  const inputRef = useRef<HTMLInputElement>(null);
  const choices = lookup.useChoices();
  const chosen = lookup.useRecord(value || null);
  // A text that names one record whole (a user's e-mail) is asked for at once, beside the pages.
  const named = lookup.useNamed(open ? typed : "");

  const entries = useMemo(() => {
    const all: Entry[] = choices.records.map((record) => ({ value: record.id, label: text(record) }));
    if (noneText !== undefined) all.unshift({ value: null, label: noneText });
    const matched = all.filter((entry) => matches(entry, typed));
    const found = named.record;
    if (found && !matched.some((entry) => entry.value === found.id)) matched.unshift({ value: found.id, label: text(found) });
    return matched;
  }, [choices.records, text, noneText, typed, named.record]);

  // The pages are not walked for a record asked for whole, unless the service has none by that text.
  const walking = !named.pending && !named.record;
  useLoadMoreAtEnd(list, end, choices.loadMore, open && walking && choices.hasNextPage && !choices.isFetchingNextPage);

  useEffect(() => {
    if (!open || !list) return;
    list.scrollTop = scrolledTo(active, list.scrollTop, list.clientHeight || LIST_PX);
    setScrollTop(list.scrollTop);
  }, [open, active, list]);

  const show = (next: boolean, startTyped = "") => {
    setOpen(next);
    setTyped(startTyped);
    const at = entries.findIndex((entry) => entry.value === (value || null));
    setActive(startTyped === "" && at >= 0 ? at : 0);
  };
  const pick = (entry: Entry | undefined) => {
    if (!entry) return;
    onChange(entry.value);
    setOpen(false);
  };

  const shown = chosen.record
    ? text(chosen.record)
    : value
      ? chosen.pending
        ? "Loading..."
        : value
      : noneText;

  const onTriggerKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      show(true);
    } else if (event.key.length === 1 && event.key !== " " && !event.ctrlKey && !event.metaKey && !event.altKey) {
      // Typing on the closed choice opens it narrowed to what is typed.
      event.preventDefault();
      show(true, event.key);
    }
  };
  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    const last = entries.length - 1;
    const moves: Record<string, () => number> = {
      ArrowDown: () => Math.min(active + 1, last),
      ArrowUp: () => Math.max(active - 1, 0),
      PageDown: () => Math.min(active + PAGE_STEP, last),
      PageUp: () => Math.max(active - PAGE_STEP, 0),
    };
    if (moves[event.key]) {
      event.preventDefault();
      setActive(moves[event.key]());
    } else if (event.key === "Enter") {
      event.preventDefault();
      pick(entries[active]);
    } else if (event.key === "Tab") {
      event.preventDefault();
      setOpen(false);
    }
  };

  return (
    <PopoverPrimitive.Root open={open} onOpenChange={(next) => show(next)} modal>
      <PopoverPrimitive.Trigger asChild>
        <button
          type="button"
          id={id}
          role="combobox"
          aria-label={label}
          aria-haspopup="listbox"
          aria-expanded={open}
          aria-controls={open ? listId : undefined}
          aria-invalid={invalid ? true : undefined}
          disabled={disabled}
          onKeyDown={onTriggerKey}
          className={cn(
            "flex h-9 w-full min-w-0 items-center justify-between gap-2 rounded-md border border-input bg-transparent px-3 py-2 text-left text-sm whitespace-nowrap shadow-xs outline-none disabled:cursor-not-allowed disabled:bg-muted disabled:opacity-70 focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring aria-invalid:border-destructive",
            className,
          )}
        >
          <span title={shown} className={cn("truncate", shown === undefined && "text-muted-foreground")}>{shown ?? placeholder}</span>
          <ChevronDownIcon className="size-4 shrink-0 opacity-50" />
        </button>
      </PopoverPrimitive.Trigger>
      <PopoverPrimitive.Portal>
        <PopoverPrimitive.Content
          aria-label={label ?? placeholder}
          align="start"
          sideOffset={4}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            inputRef.current?.focus();
          }}
          className="z-50 w-[var(--radix-popover-trigger-width)] min-w-[14rem] rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
        >
          <input
            ref={inputRef}
            type="search"
            aria-label={`Search ${things}`}
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={entries[active] ? `${listId}-${active}` : undefined}
            placeholder="Type to search..."
            value={typed}
            onChange={(event) => {
              setTyped(event.target.value);
              setActive(0);
            }}
            onKeyDown={onSearchKey}
            className="mb-1 h-8 w-full rounded-sm border border-input bg-transparent px-2 text-sm outline-none placeholder:text-muted-foreground focus-visible:border-ring"
          />
          <div
            ref={setList}
            id={listId}
            role="listbox"
            aria-label={things.charAt(0).toUpperCase() + things.slice(1)}
            onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
            className="max-h-64 overflow-y-auto"
          >
            <ChoiceOptions
              listId={listId}
              entries={entries}
              value={value || null}
              active={active}
              setActive={setActive}
              pick={pick}
              scrollTop={scrollTop}
            />
            <div ref={setEnd} aria-hidden className="h-px" />
          </div>
          <div aria-live="polite" className="px-2 text-xs text-muted-foreground empty:hidden">
            {listStatus(choices, typed, entries.length, things, named.pending)}
          </div>
        </PopoverPrimitive.Content>
      </PopoverPrimitive.Portal>
    </PopoverPrimitive.Root>
  );
}

/** A RecordChoice bound to one field of a form. */
export function FormRecordChoice<V extends FieldValues, R extends { id: string }>({
  control,
  name,
  ...choice
}: { control: Control<V>; name: Path<V> } & RecordChoiceBase<R>) {
  const { field } = useController({ control, name });
  return <RecordChoice {...choice} value={field.value as string | null} onChange={field.onChange} />;
}
