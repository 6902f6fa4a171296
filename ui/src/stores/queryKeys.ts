import { settingsApi } from "@/api/settings";

// Every procedure result sits in the query cache under a key that starts with its procedure key;
// resource keys carry the active account's record id so each account keeps its own results.

export const INFINITE_SUFFIX = "_infinite";

// The filter record of a look-up's list (lookups.ts): pages of the service's largest size.
const LOOKUP_FILTERS = { lookup: 100 };

export const queryKeys = {
  accounts: () => [settingsApi.getAccounts.path] as const,
  activeAccount: () => [settingsApi.getActiveAccount.path] as const,
  list: (procedure: string, accountRecordId: string | undefined, filters: unknown) =>
    [procedure, accountRecordId, filters] as const,
  pages: (procedure: string, accountRecordId: string | undefined, filters: unknown) =>
    [procedure + INFINITE_SUFFIX, accountRecordId, filters] as const,
  oneRequest: (procedure: string, accountRecordId: string | undefined) =>
    [procedure, accountRecordId] as const,
  lookup: (procedure: string, accountRecordId: string | undefined) =>
    [procedure, accountRecordId, LOOKUP_FILTERS] as const,
};

/** Whether a key is a look-up's list of the account. */
export function isLookupOf(accountRecordId: string | undefined, queryKey: readonly unknown[]): boolean {
  const filters = queryKey[2] as { lookup?: unknown } | undefined;
  return queryKey[1] === accountRecordId && typeof filters === "object" && filters !== null && filters.lookup === LOOKUP_FILTERS.lookup;
}
