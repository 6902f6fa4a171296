import { XIcon } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { ChoiceSelect } from "@/components/forms/ChoiceSelect";
import { RecordChoice } from "@/components/forms/RecordChoice";
import type { EmptyState } from "@/components/shared/ResourceTableCard";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import { Input } from "@/components/ui/Input";
import type { Lookup } from "@/stores/lookups";

const ALL = "all";
const YES = "true";
const NO = "false";

/**
 * A list filter's choice of a fixed vocabulary: the "all" entry first (null), then the entries,
 * and an applied value none of them stands for as it is.
 */
export function FilterChoice({
  label,
  allText,
  value,
  entries,
  onChange,
}: {
  label: string;
  allText: string;
  value: string | null | undefined;
  entries: readonly { value: string; label: string }[];
  onChange: (value: string | null) => void;
}) {
  return (
    <ChoiceSelect
      label={label}
      className="w-[180px]"
      value={value ?? ALL}
      options={[{ value: ALL, label: allText }, ...entries]}
      placeholder={label}
      onChange={(next) => onChange(next === ALL ? null : next)}
    />
  );
}

/** A list filter's choice of one record of a look-up: the "all" entry first (null), then the records. */
export function RecordFilterChoice<R extends { id: string }>({
  label,
  allText,
  value,
  lookup,
  text,
  things,
  onChange,
}: {
  label: string;
  allText: string;
  value: string | null | undefined;
  lookup: Lookup<R>;
  text: (record: R) => string;
  /** What the records are, in the plural. */
  things: string;
  onChange: (value: string | null) => void;
}) {
  return (
    <RecordChoice
      label={label}
      className="w-[180px]"
      value={value}
      lookup={lookup}
      text={text}
      things={things}
      noneText={allText}
      placeholder={label}
      onChange={onChange}
    />
  );
}

/** How many filters are set, and the button that clears them; nothing while none is set. */
export function FilterCount({ count, onClear }: { count: number; onClear: () => void }) {
  if (count === 0) return null;
  return (
    <>
      <Badge variant="secondary">
        {count} filter{count === 1 ? "" : "s"}
      </Badge>
      <Button variant="ghost" size="iconSm" aria-label="Clear filters" onClick={onClear}>
        <XIcon />
      </Button>
    </>
  );
}

/** The empty state of a list while filters are set: it says what the filters found. */
export function emptyState(filtered: boolean, unfiltered: EmptyState, things: string): EmptyState {
  if (!filtered) return unfiltered;
  return { icon: unfiltered.icon, title: `No ${things} match the filters`, description: `Change or clear the filters to see other ${things}.` };
}

/** The keys of a filter record whose values are of type V. */
type KeyOf<F, V> = { [K in keyof F]-?: Exclude<F[K], null | undefined> extends V ? K : never }[keyof F] & string;

/**
 * One filter a list's bar offers, under the key of the filter record it sets: a text applied on
 * Enter, a choice of a fixed vocabulary, a record of a look-up, or yes or no. Null is unset.
 */
export type FilterDescription<F> =
  | { kind: "text"; key: KeyOf<F, string>; placeholder: string }
  | { kind: "choice"; key: KeyOf<F, string>; label: string; allText: string; entries: readonly { value: string; label: string }[] }
  | {
      kind: "record";
      key: KeyOf<F, string>;
      label: string;
      allText: string;
      lookup: Lookup<{ id: string }>;
      // Written as a method, its parameter is checked both ways: a look-up of any record fits.
      text(record: { id: string }): string;
      things: string;
    }
  | { kind: "flag"; key: KeyOf<F, boolean>; label: string; allText: string; yesText: string; noText: string };

/** How many of the described filters are set: a flag set to no counts, a blank text does not. */
export function filterCount<F>(descriptions: readonly FilterDescription<F>[], filters: F): number {
  return descriptions.filter(({ key }) => {
    const value: unknown = filters[key];
    return value !== null && value !== undefined && value !== "";
  }).length;
}

/** A yes-or-no filter: "all" first (null), then yes (true) and no (false). */
export function FlagFilterChoice({
  label,
  allText,
  yesText,
  noText,
  value,
  onChange,
}: {
  label: string;
  allText: string;
  yesText: string;
  noText: string;
  value: boolean | null | undefined;
  onChange: (value: boolean | null) => void;
}) {
  return (
    <FilterChoice
      label={label}
      allText={allText}
      value={value === true ? YES : value === false ? NO : null}
      entries={[
        { value: YES, label: yesText },
        { value: NO, label: noText },
      ]}
      onChange={(next) => onChange(next === null ? null : next === YES)}
    />
  );
}

/** A text filter applied on Enter, trimmed (blank unsets it); the box is as wide as its placeholder. */
function FilterText({ placeholder, value, onChange }: { placeholder: string; value: string | null | undefined; onChange: (value: string | null) => void }) {
  const [text, setText] = useState(value ?? "");
  useEffect(() => setText(value ?? ""), [value]);
  return (
    // At least 180 px, whatever the font.
    <div className="inline-grid min-w-[180px]">
      <span aria-hidden className="invisible col-start-1 row-start-1 h-0 overflow-hidden border-x pr-4 pl-3 text-base whitespace-pre md:text-sm">
        {placeholder}
      </span>
      <Input
        className="col-start-1 row-start-1"
        placeholder={placeholder}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") onChange(text.trim() || null);
        }}
      />
    </div>
  );
}

function DescribedFilter<F>({ description, filters, setFilters }: { description: FilterDescription<F>; filters: F; setFilters: (changes: Partial<F>) => void }) {
  const set = (value: string | boolean | null) => setFilters({ [description.key]: value } as Partial<F>);
  const value = filters[description.key] as never;
  const d = description;
  switch (d.kind) {
    case "text":
      return <FilterText placeholder={d.placeholder} value={value} onChange={set} />;
    case "choice":
      return <FilterChoice label={d.label} allText={d.allText} entries={d.entries} value={value} onChange={set} />;
    case "record":
      return (
        <RecordFilterChoice label={d.label} allText={d.allText} lookup={d.lookup} text={d.text} things={d.things} value={value} onChange={set} />
      );
    case "flag":
      return <FlagFilterChoice label={d.label} allText={d.allText} yesText={d.yesText} noText={d.noText} value={value} onChange={set} />;
  }
}

/**
 * A list's filter bar: a control for each described filter in order, how many are set with the
 * button that clears them, then what follows (the list's add button).
 */
export function FilterBar<F>({
  descriptions,
  filters,
  setFilters,
  clearFilters,
  children,
}: {
  descriptions: readonly FilterDescription<F>[];
  filters: F;
  setFilters: (changes: Partial<F>) => void;
  clearFilters: () => void;
  children?: ReactNode;
}) {
  return (
    <div data-filter-bar className="flex flex-wrap items-center justify-end gap-2">
      {descriptions.map((description) => (
        <DescribedFilter key={description.key} description={description} filters={filters} setFilters={setFilters} />
      ))}
      <FilterCount count={filterCount(descriptions, filters)} onClear={clearFilters} />
      {children}
    </div>
  );
}
