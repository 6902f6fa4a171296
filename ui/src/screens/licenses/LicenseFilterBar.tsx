import { useEffect, useState } from "react";
import type { LicenseListOptions } from "@/api/license";
import { AddButton } from "@/components/lists/AddButton";
import { FilterChoice, FilterCount, byName } from "@/components/lists/ListFilters";
import { Input } from "@/components/ui/input";

const STATUSES = [
  { value: "active", label: "Active" },
  { value: "inactive", label: "Inactive" },
  { value: "expired", label: "Expired" },
  { value: "suspended", label: "Suspended" },
];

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
      <FilterCount count={count} onClear={clearFilters} />
      <AddButton text="Add License" onClick={onCreate} />
    </div>
  );
}
