// What the other features may use of this one.
export type { PolicyResponse } from "./policyApi";
export { POLICY_CHOICES, POLICY_NAMES, policyLookup, policyName } from "./policyStore";
