import { policyLookup } from "@/features/policies";
import { productLookup } from "@/features/products";
import { userLookup } from "@/features/users";

/** Holds the lists the licenses screen names records from while it is shown. */
export function useLicenseLookups(): void {
  productLookup.useChoices();
  policyLookup.useChoices();
  userLookup.useChoices();
}
