import type { UserResponse } from "@/api/user";
import { policyStore, productStore, userLookupStore, useUser } from "@/stores/resources";

/** The lists the licenses screen reads names and choices from. */
export function useLicenseLookups() {
  return {
    products: productStore.useList().rows,
    policies: policyStore.useList().rows,
    users: userLookupStore.useList().rows,
  };
}

/**
 * An owner's e-mail: from the user look-up list, else from the single-user query. The list is
 * handed in: a list query of its own in every row would fetch the list again for every page.
 */
export function useUserEmailLookup(users: UserResponse[], userId: string | null | undefined) {
  const listed = userId ? users.find((user) => user.id === userId) : undefined;
  const single = useUser(listed ? undefined : userId);
  if (!userId) return { user: undefined, email: "No User", isLoading: false };
  if (listed) return { user: listed, email: listed.email, isLoading: false };
  if (single.isPending) return { user: undefined, email: "Loading...", isLoading: true };
  return { user: single.data, email: single.data?.email || "No User", isLoading: false };
}
