import { XIcon } from "lucide-react";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";

const ALL = "all";

/** A list filter's choice: the "all" entry first (null), then the entries. */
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
        {entries.map((entry) => (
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
