// What the other features may use of this one.
export type { ProductResponse } from "./productApi";
export { PRODUCT_CHOICES, PRODUCT_FILTER, PRODUCT_NAMES, productLookup, productName } from "./productStore";
