import type { LicenseListOptions } from "./licenseApi";
import { AddButton } from "@/components/lists/AddButton";
import { FilterBar, filterCount, type FilterDescription } from "@/components/lists/ListFilters";
import { LICENSE_STATUSES } from "./LicenseDisplay";
import { POLICY_CHOICES } from "@/features/policies";
import { PRODUCT_FILTER } from "@/features/products";

/** The filters the license list's bar offers, in its order. */
const LICENSE_FILTER_BAR: readonly FilterDescription<LicenseListOptions>[] = [
  { kind: "text", key: "user", placeholder: "Filter by User ID (Press Enter)" },
  { kind: "record", key: "product", ...PRODUCT_FILTER },
  { kind: "record", key: "policy", ...POLICY_CHOICES, label: "Filter by policy", allText: "All Policies" },
  { kind: "choice", key: "status", label: "Filter by status", allText: "All Statuses", entries: LICENSE_STATUSES },
];

/** How many of the filters the bar offers are set. */
export function licenseFilterCount(filters: LicenseListOptions): number {
  return filterCount(LICENSE_FILTER_BAR, filters);
}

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
  return (
    <FilterBar descriptions={LICENSE_FILTER_BAR} filters={filters} setFilters={setFilters} clearFilters={clearFilters}>
      <AddButton text="Add License" onClick={onCreate} />
    </FilterBar>
  );
}
