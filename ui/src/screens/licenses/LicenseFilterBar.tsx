import { PlusIcon, XIcon } from "lucide-react";
import { useEffect, useState } from "react";
import type { LicenseListOptions } from "@/api/license";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";

const ALL = "all";
const STATUSES = [
  { value: "active", label: "Active" },
  { value: "inactive", label: "Inactive" },
  { value: "expired", label: "Expired" },
  { value: "suspended", label: "Suspended" },
];

function FilterChoice({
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

export function LicenseFilterBar({
  filters,
  setFilters,
  clearFilters,
  products,
  policies,
  onCreate,
}: {
  filters: LicenseListOptions;
  setFilters: (changes: Partial<LicenseListOptions>) => void;
  clearFilters: () => void;
  products: { id: string; name: string }[];
  policies: { id: string; name: string }[];
  onCreate: () => void;
}) {
  const [userText, setUserText] = useState(filters.user ?? "");
  useEffect(() => setUserText(filters.user ?? ""), [filters.user]);
  const count = [filters.product, filters.policy, filters.status, filters.user].filter(Boolean).length;
  const byName = (list: { id: string; name: string }[]) => list.map((entry) => ({ value: entry.id, label: entry.name }));

  return (
    <div className="flex flex-wrap items-center justify-end gap-2">
      <Input
        className="w-[180px]"
        placeholder="Filter by User ID (Press Enter)"
        value={userText}
        onChange={(event) => setUserText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") setFilters({ user: userText.trim() || null });
        }}
      />
      <FilterChoice
        label="Filter by product"
        allText="All Products"
        value={filters.product}
        entries={byName(products)}
        onChange={(product) => setFilters({ product })}
      />
      <FilterChoice
        label="Filter by policy"
        allText="All Policies"
        value={filters.policy}
        entries={byName(policies)}
        onChange={(policy) => setFilters({ policy })}
      />
      <FilterChoice
        label="Filter by status"
        allText="All Statuses"
        value={filters.status}
        entries={STATUSES}
        onChange={(status) => setFilters({ status })}
      />
      {count > 0 && (
        <>
          <Badge variant="secondary">
            {count} filter{count === 1 ? "" : "s"}
          </Badge>
          <Button variant="ghost" size="iconSm" aria-label="Clear filters" onClick={clearFilters}>
            <XIcon />
          </Button>
        </>
      )}
      <Button size="sm" className="min-w-[120px]" onClick={onCreate}>
        <PlusIcon />
        Add License
      </Button>
    </div>
  );
}
