import { settingsApi } from "@/api/settings";

// Every procedure result sits in the query cache under a key that starts with its procedure key;
// resource keys carry the active account's record id so each account keeps its own results.

export const INFINITE_SUFFIX = "_infinite";

export const queryKeys = {
  accounts: () => [settingsApi.getAccounts.path] as const,
  activeAccount: () => [settingsApi.getActiveAccount.path] as const,
  list: (procedure: string, accountRecordId: string | undefined, filters: unknown) =>
    [procedure, accountRecordId, filters] as const,
  pages: (procedure: string, accountRecordId: string | undefined, filters: unknown) =>
    [procedure + INFINITE_SUFFIX, accountRecordId, filters] as const,
  oneRequest: (procedure: string, accountRecordId: string | undefined) =>
    [procedure, accountRecordId] as const,
};
