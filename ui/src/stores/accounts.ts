import { useIsMutating, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { settingsApi, type AccountConfig, type AddAccountRequest } from "@/api/settings";
import { trackInBackground } from "@/lib/usage";
import { ACCOUNT_CHANGE_KEY, changingActiveAccount, useProcedureClient } from "./procedureClientContext";
import { queryKeys } from "./queryKeys";

export { ACCOUNT_CHANGE_KEY };

export const ACCOUNT_SWITCHED_EVENT = "Account Switched";

// How long a change of the active account waits for the old account's calls to be answered.
const LEAVE_BOUND_MS = 3000;

const NO_ACCOUNTS: AccountConfig[] = [];

/** The stored service accounts and the changes of them, as every screen reads them. */
export function useAccountState() {
  const client = useProcedureClient();
  const queryClient = useQueryClient();

  const accountsQuery = useQuery({
    queryKey: queryKeys.accounts(),
    queryFn: () => settingsApi.getAccounts(client),
    // A failed read stays shown until a later fetch succeeds; mounting a screen does not retry.
    retryOnMount: false,
  });
  const activeQuery = useQuery({
    queryKey: queryKeys.activeAccount(),
    queryFn: () => settingsApi.getActiveAccount(client),
    retryOnMount: false,
  });
  const changing = useIsMutating({ mutationKey: ACCOUNT_CHANGE_KEY }) > 0;

  const refetchAccounts = () => queryClient.refetchQueries({ queryKey: queryKeys.accounts() });
  const refetchActive = () => queryClient.refetchQueries({ queryKey: queryKeys.activeAccount() });
  // Each of them may change the active account: nothing asked for the old one goes to the new one.
  const changingActive = <T>(change: () => Promise<T>) => changingActiveAccount(queryClient, LEAVE_BOUND_MS, change);

  const addAccount = useMutation({
    mutationKey: [...ACCOUNT_CHANGE_KEY, "add"],
    mutationFn: (input: AddAccountRequest) => changingActive(() => settingsApi.addAccount(client, input)),
    onSuccess: async () => {
      await refetchAccounts();
      await refetchActive();
    },
  });
  const removeAccount = useMutation({
    mutationKey: [...ACCOUNT_CHANGE_KEY, "remove"],
    mutationFn: (accountRecordId: string) => changingActive(() => settingsApi.removeAccount(client, accountRecordId)),
    onSuccess: async () => {
      await refetchAccounts();
      await refetchActive();
    },
  });
  const switchAccount = useMutation({
    mutationKey: [...ACCOUNT_CHANGE_KEY, "switch"],
    mutationFn: (accountRecordId: string) => changingActive(() => settingsApi.switchAccount(client, accountRecordId)),
    onSuccess: async () => {
      trackInBackground(ACCOUNT_SWITCHED_EVENT);
      await refetchActive();
      await refetchAccounts();
    },
  });

  const accounts = accountsQuery.data ?? NO_ACCOUNTS;
  return {
    accounts,
    activeAccount: activeQuery.data ?? null,
    isLoading: accountsQuery.isPending || activeQuery.isPending,
    hasAccounts: accounts.length > 0,
    error: accountsQuery.error ?? activeQuery.error ?? null,
    /** A read of the accounts or the active one is under way. */
    isFetching: accountsQuery.isFetching || activeQuery.isFetching,
    /** Reads the accounts and the active one again, after a failure. */
    retry: () => Promise.all([refetchAccounts(), refetchActive()]),
    /** An account change or one of its refetches is under way. */
    isChanging: changing,
    addAccount,
    removeAccount,
    switchAccount,
  };
}

export type AccountState = ReturnType<typeof useAccountState>;

/**
 * The active account's record id, part of every resource query key. It only reads: the account
 * guard around the screens keeps the active account fetched, and each list, cell or dialog that
 * mounts must not fetch it again.
 */
export function useActiveAccountId(): string | undefined {
  const client = useProcedureClient();
  const { data } = useQuery({
    queryKey: queryKeys.activeAccount(),
    queryFn: () => settingsApi.getActiveAccount(client),
    refetchOnMount: false,
  });
  return data?.id;
}
