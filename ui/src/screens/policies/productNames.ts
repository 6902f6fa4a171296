import type { ProductResponse } from "@/api/product";

/** The product's name from the lookup list, or "Unknown Product". */
export function productNameOf(products: ProductResponse[], productId: string | null | undefined): string {
  if (!productId) return "Unknown Product";
  return products.find((product) => product.id === productId)?.name || "Unknown Product";
}
