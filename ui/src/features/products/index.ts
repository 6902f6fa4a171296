// What the other features may use of this one.
export type { ProductResponse } from "./productApi";
export { PRODUCT_NAMES, productLookup, productName } from "./productStore";
