import { useEffect, useState } from "react";
import type { LicenseListOptions } from "./licenseApi";
import { AddButton } from "@/components/lists/AddButton";
import { FilterChoice, FilterCount, RecordFilterChoice } from "@/components/lists/ListFilters";
import { Input } from "@/components/ui/Input";
import { LICENSE_STATUSES } from "./LicenseDisplay";
import { POLICY_CHOICES } from "@/features/policies";
import { PRODUCT_FILTER } from "@/features/products";

/** How many of the filters the bar offers are set. */
export function licenseFilterCount(filters: LicenseListOptions): number {
  return [filters.product, filters.policy, filters.status, filters.user].filter(Boolean).length;
}

const USER_PLACEHOLDER = "Filter by User ID (Press Enter)";

export function LicenseFilterBar({
  filters,
  setFilters,
  clearFilters,
  onCreate,
}: {
  filters: LicenseListOptions;
  setFilters: (changes: Partial<LicenseListOptions>) => void;
  clearFilters: () => void;
  onCreate: () => void;
}) {
  const [userText, setUserText] = useState(filters.user ?? "");
  useEffect(() => setUserText(filters.user ?? ""), [filters.user]);
  const count = licenseFilterCount(filters);

  return (
    <div data-filter-bar className="flex flex-wrap items-center justify-end gap-2">
      {/* The box is as wide as its placeholder (at least 180 px), whatever the font. */}
      <div className="inline-grid min-w-[180px]">
        <span aria-hidden className="invisible col-start-1 row-start-1 h-0 overflow-hidden border-x pr-4 pl-3 text-base whitespace-pre md:text-sm">
          {USER_PLACEHOLDER}
        </span>
        <Input
          className="col-start-1 row-start-1"
          placeholder={USER_PLACEHOLDER}
          value={userText}
          onChange={(event) => setUserText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") setFilters({ user: userText.trim() || null });
          }}
        />
      </div>
      <RecordFilterChoice {...PRODUCT_FILTER} value={filters.product} onChange={(product) => setFilters({ product })} />
      <RecordFilterChoice
        {...POLICY_CHOICES}
        label="Filter by policy"
        allText="All Policies"
        value={filters.policy}
        onChange={(policy) => setFilters({ policy })}
      />
      <FilterChoice
        label="Filter by status"
        allText="All Statuses"
        value={filters.status}
        entries={LICENSE_STATUSES}
        onChange={(status) => setFilters({ status })}
      />
      <FilterCount count={count} onClear={clearFilters} />
      <AddButton text="Add License" onClick={onCreate} />
    </div>
  );
}
