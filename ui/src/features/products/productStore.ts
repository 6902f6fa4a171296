import { useQuery } from "@tanstack/react-query";
import { useActiveAccountId } from "@/stores/accounts";
import { defineLookup } from "@/stores/lookups";
import { useAccountClient } from "@/stores/procedureClientContext";
import { queryKeys } from "@/stores/queryKeys";
import { recordChanges, defineResourceStore, pagedByLimit, DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { productApi, type ProductListFilters, type ProductResponse } from "./productApi";
import { serviceInfoApi } from "./serviceInfoApi";

export const PRODUCT_FILTERS: ProductListFilters = { limit: DEFAULT_PAGE_SIZE, page_size: null, page_number: null };

export const productStore = defineResourceStore<ProductResponse, ProductListFilters, string>({
  name: "products",
  list: productApi.list,
  initialFilters: PRODUCT_FILTERS,
  paged: pagedByLimit(() => ({})),
  changes: recordChanges(productApi, "Product"),
  refetchAfterChange: true,
});

export const productLookup = defineLookup(productStore, productApi.get);

// How a product is named where another record refers to it (RecordName, RecordChoice).
export const productName = (product: ProductResponse) => product.name;
export const PRODUCT_NAMES = { lookup: productLookup, text: productName, missing: "Unknown Product" };
// The choice of a product in a form (FormRecordChoice), and the list filter of the screens that offer one.
export const PRODUCT_CHOICES = { lookup: productLookup, text: productName, things: "products" };
export const PRODUCT_FILTER = { ...PRODUCT_CHOICES, label: "Filter by product", allText: "All Products" };

export function useProductCodeSupport() {
  const accountId = useActiveAccountId();
  const client = useAccountClient(accountId);
  const query = useQuery({
    queryKey: queryKeys.oneRequest(serviceInfoApi.supportsProductCode.path, accountId),
    queryFn: () => serviceInfoApi.supportsProductCode(client),
    enabled: accountId !== undefined,
  });
  return { supported: query.data === true, refetch: query.refetch };
}
