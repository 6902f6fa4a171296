import { policyLookup } from "@/features/policies";
import { productLookup } from "@/features/products";
import { userLookup } from "@/features/users";

/** Fetches the lists the licenses screen names records from again, once each time it is shown. */
export function useLicenseLookupRefresh(): void {
  productLookup.useChoices({ refreshOnMount: true });
  policyLookup.useChoices({ refreshOnMount: true });
  userLookup.useChoices({ refreshOnMount: true });
}
