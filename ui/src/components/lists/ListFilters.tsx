import { XIcon } from "lucide-react";
import { ChoiceSelect } from "@/components/forms/ChoiceSelect";
import { RecordChoice } from "@/components/forms/RecordChoice";
import type { EmptyState } from "@/components/shared/ResourceTableCard";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import type { Lookup } from "@/stores/lookups";

const ALL = "all";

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
