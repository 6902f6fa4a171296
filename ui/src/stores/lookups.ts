import { keepPreviousData, useQuery } from "@tanstack/react-query";
import type { AnyProcedure } from "@/api/common";
import { licenseApi } from "@/api/license";
import { policyApi } from "@/api/policy";
import { productApi } from "@/api/product";
import { userApi } from "@/api/user";
import { useActiveAccountId } from "./accounts";
import { useProcedureClient } from "./procedureClientContext";
import { queryKeys } from "./queryKeys";
import { LICENSE_FILTERS, POLICY_FILTERS, PRODUCT_FILTERS, USER_FILTERS } from "./resources";

// The lists that names and choices are read from (a license's product and policy, an owner's
// e-mail, a form's choices). Each is the first page of its resource with no filter, under a record
// of its own that no screen changes, so a filter set on one screen never narrows another's names.
// A change of the resource fetches it again with the store's lists, whose keys it shares a prefix with.

function defineLookup<R>(procedure: AnyProcedure<R[]>, record: object) {
  const none: R[] = [];

  /**
   * The page that shows the list passes `refreshOnMount`, so it is fetched once each time the
   * page is shown; the cells, dialogs and forms inside only read it, and mounting one of those (a
   * table row, an opened dialog) never sends a request of its own. `settled`: an answer, rows or
   * a failure, has come for the active account.
   */
  function useList({ refreshOnMount = false }: { refreshOnMount?: boolean } = {}) {
    const client = useProcedureClient();
    const accountId = useActiveAccountId();
    const query = useQuery({
      queryKey: queryKeys.list(procedure.path, accountId, record),
      queryFn: () => procedure(client, record as never),
      enabled: accountId !== undefined,
      placeholderData: keepPreviousData,
      refetchOnMount: refreshOnMount,
    });
    return { rows: query.data ?? none, settled: !query.isPlaceholderData && (query.isSuccess || query.isError) };
  }

  function useRows(options?: { refreshOnMount?: boolean }): R[] {
    return useList(options).rows;
  }

  return { procedure, record, useList, useRows };
}

export const productLookup = defineLookup(productApi.list, PRODUCT_FILTERS);
export const policyLookup = defineLookup(policyApi.list, POLICY_FILTERS);
export const userLookup = defineLookup(userApi.list, USER_FILTERS);
export const licenseLookup = defineLookup(licenseApi.list, LICENSE_FILTERS);
