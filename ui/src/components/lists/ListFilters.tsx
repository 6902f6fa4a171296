import { XIcon } from "lucide-react";
import type { EmptyState } from "@/components/shared/ResourceTableCard";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { optionsKeeping } from "@/lib/vocabulary";

const ALL = "all";

/**
 * A list filter's choice: the "all" entry first (null), then the entries, and an applied value
 * none of them stands for (a product beyond the look-up's first page) as it is.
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
  entries: { value: string; label: string }[];
  onChange: (value: string | null) => void;
}) {
  return (
    <Select value={value ?? ALL} onValueChange={(next) => onChange(next === ALL ? null : next)}>
      <SelectTrigger className="w-[180px]" aria-label={label}>
        <SelectValue placeholder={label} />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL}>{allText}</SelectItem>
        {optionsKeeping(entries, [value]).map((entry) => (
          <SelectItem key={entry.value} value={entry.value}>
            {entry.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

/** Records with a name as the entries of a choice. */
export function byName(records: { id: string; name: string }[]): { value: string; label: string }[] {
  return records.map((record) => ({ value: record.id, label: record.name }));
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
