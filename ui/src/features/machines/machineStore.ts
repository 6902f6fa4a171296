import { change, defineResourceStore, emptyFilters, orNull, pagedByLimit, DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { machineApi, type MachineListFiltersDto, type MachineResponse } from "./machineApi";

const MACHINE_FILTER_KEYS = [
  "license",
  "user",
  "platform",
  "name",
  "hostname",
  "ip",
  "fingerprint",
  "metadata",
  "product",
  "owner",
  "group",
] as const;

export const MACHINE_FILTERS: MachineListFiltersDto = {
  limit: DEFAULT_PAGE_SIZE,
  page_size: null,
  page_number: null,
  ...emptyFilters(MACHINE_FILTER_KEYS),
};

export const machineStore = defineResourceStore<MachineResponse, MachineListFiltersDto, string>({
  name: "machines",
  list: machineApi.list,
  initialFilters: MACHINE_FILTERS,
  paged: pagedByLimit((filters: MachineListFiltersDto) => orNull(filters, MACHINE_FILTER_KEYS)),
  changes: {
    create: change(machineApi.create, "Machine Created", "Machine creation failed:"),
    update: change(machineApi.update, "Machine Updated", "Machine update failed:"),
    deactivate: change(
      machineApi.deactivate,
      "Machine Deactivated",
      "Machine deactivation failed:",
    ),
    resetHeartbeat: change(
      machineApi.resetHeartbeat,
      "Machine Heartbeat Reset",
      "Machine heartbeat reset failed:",
    ),
  },
  refetchAfterChange: true,
});
