import { defineLookup } from "@/stores/lookups";
import { recordChanges, defineResourceStore, orNull, pagedByLimit, DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { policyApi, type PolicyListFilters, type PolicyResponse } from "./policyApi";

export const POLICY_FILTERS: PolicyListFilters = {
  limit: DEFAULT_PAGE_SIZE,
  page_size: null,
  page_number: null,
  product_id: null,
};

export const policyStore = defineResourceStore<PolicyResponse, PolicyListFilters, string>({
  name: "policies",
  list: policyApi.list,
  initialFilters: POLICY_FILTERS,
  paged: pagedByLimit((filters: PolicyListFilters) => orNull(filters, ["product_id"] as const)),
  changes: recordChanges(policyApi, "Policy"),
  refetchAfterChange: true,
});

export const policyLookup = defineLookup(policyStore, policyApi.get);

// How a policy is named where another record refers to it (RecordName, RecordChoice).
export const policyName = (policy: PolicyResponse) => policy.name;
export const POLICY_NAMES = { lookup: policyLookup, text: policyName, missing: "Unknown Policy" };
// The choice of a policy in a form or a list filter (FormRecordChoice, RecordFilterChoice).
export const POLICY_CHOICES = { lookup: policyLookup, text: policyName, things: "policies" };
