import type { PolicyResponse } from "@/api/policy";
import type { ProductResponse } from "@/api/product";
import type { UserResponse } from "@/api/user";
import { policyLookup, productLookup } from "@/stores/lookups";

// How each kind of referenced record is named, for RecordName, useRecordName and RecordChoice.

export const productName = (product: ProductResponse) => product.name;
export const policyName = (policy: PolicyResponse) => policy.name;
export const userEmail = (user: UserResponse) => user.email;

export const PRODUCT_NAMES = { lookup: productLookup, text: productName, missing: "Unknown Product" };
export const POLICY_NAMES = { lookup: policyLookup, text: policyName, missing: "Unknown Policy" };
