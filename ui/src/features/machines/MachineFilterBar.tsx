import type { MachineListFiltersDto } from "./machineApi";
import { AddButton } from "@/components/lists/AddButton";
import { FilterBar, filterCount, type FilterDescription } from "@/components/lists/ListFilters";
import { PRODUCT_FILTER } from "@/features/products";
import { machineStore } from "./machineStore";

/** The filters the machine list's bar offers, in its order. */
const MACHINE_FILTER_BAR: readonly FilterDescription<MachineListFiltersDto>[] = [{ kind: "record", key: "product", ...PRODUCT_FILTER }];

/** Whether a filter the bar offers is set. */
export function useMachinesFiltered(): boolean {
  return filterCount(MACHINE_FILTER_BAR, machineStore.useFilters().filters) > 0;
}

export function MachineFilterBar({ onCreate }: { onCreate: () => void }) {
  const { filters, setFilters, clearFilters } = machineStore.useFilters();
  return (
    <FilterBar descriptions={MACHINE_FILTER_BAR} filters={filters} setFilters={setFilters} clearFilters={clearFilters}>
      <AddButton text="Add Machine" onClick={onCreate} />
    </FilterBar>
  );
}
