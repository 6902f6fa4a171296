import { policyLookup, productLookup, userLookup } from "@/stores/lookups";
import { useUser } from "@/stores/resources";

/** The lists the licenses screen reads names and choices from; the page itself refreshes them. */
export function useLicenseLookups({ refreshOnMount = false }: { refreshOnMount?: boolean } = {}) {
  return {
    products: productLookup.useRows({ refreshOnMount }),
    policies: policyLookup.useRows({ refreshOnMount }),
    users: userLookup.useRows({ refreshOnMount }),
  };
}

/** An owner's e-mail: from the user look-up list, else from the single-user query. */
export function useUserEmailLookup(userId: string | null | undefined) {
  const users = userLookup.useList();
  const listed = userId ? users.rows.find((user) => user.id === userId) : undefined;
  // Only an owner the settled list lacks is fetched singly, not every owner while it loads.
  const single = useUser(listed || !users.settled ? undefined : userId);
  if (!userId) return { user: undefined, email: "No User", isLoading: false };
  if (listed) return { user: listed, email: listed.email, isLoading: false };
  if (!users.settled || single.isPending) return { user: undefined, email: "Loading...", isLoading: true };
  return { user: single.data, email: single.data?.email || "No User", isLoading: false };
}
