import { defineLookup } from "@/stores/lookups";
import { DEFAULT_PAGE_SIZE, change, recordChanges, defineResourceStore, emptyFilters, orNull, pageSizeOrDefault } from "@/stores/resourceStore";
import { licenseApi, type LicenseListOptions, type LicenseResponse } from "./licenseApi";

const LICENSE_FILTER_KEYS = ["status", "product", "policy", "owner", "user"] as const;

export const LICENSE_FILTERS: LicenseListOptions = {
  limit: null,
  page_number: null,
  // The service's largest page: a long list is reached in as few requests as it allows.
  page_size: DEFAULT_PAGE_SIZE,
  ...emptyFilters(LICENSE_FILTER_KEYS),
};

export const licenseStore = defineResourceStore<LicenseResponse, LicenseListOptions, string>({
  name: "licenses",
  list: licenseApi.list,
  initialFilters: LICENSE_FILTERS,
  paged: {
    pageSize: (filters) => pageSizeOrDefault(filters.page_size),
    pageInput: (filters, pageNumber, pageSize) => ({
      limit: filters.limit ?? null,
      page_number: pageNumber,
      page_size: pageSize,
      ...orNull(filters, LICENSE_FILTER_KEYS),
    }),
  },
  changes: {
    ...recordChanges(licenseApi, "License"),
    suspend: change(licenseApi.suspend, "License Suspended", "License suspension failed:"),
    reinstate: change(
      licenseApi.reinstate,
      "License Reinstated",
      "License reinstatement failed:",
    ),
    renew: change(licenseApi.renew, "License Renewed", "License renewal failed:"),
    revoke: change(licenseApi.revoke, "License Revoked", "License revocation failed:"),
  },
  refetchAfterChange: true,
});

export const licenseLookup = defineLookup(licenseStore, licenseApi.get);
