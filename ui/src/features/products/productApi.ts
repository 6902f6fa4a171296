import { mutation, query, type JsonObject, type PageFilters, type UpdateInput } from "@/api/common";

export type ProductListFilters = PageFilters;

export type DistributionStrategy = "open" | "closed" | "licensed";

export interface ProductResponse {
  id: string;
  name: string;
  code: string | null;
  distribution_strategy: DistributionStrategy | null;
  url: string | null;
  platforms: string[] | null;
  permissions: string[] | null;
  metadata: JsonObject | null;
  created: string;
  updated: string;
}

export interface CreateProductRequestDto {
  name: string;
  code: string;
  distribution_strategy?: string | null;
  url?: string | null;
  platforms?: string[] | null;
  permissions?: string[] | null;
  metadata?: JsonObject | null;
}

/** Every member optional; null leaves the attribute unchanged at the service. */
export type UpdateProductRequestDto = {
  [K in keyof CreateProductRequestDto]?: CreateProductRequestDto[K] | null;
};

export const productApi = {
  list: query<ProductListFilters | null, ProductResponse[]>("product.list_products"),
  get: query<string, ProductResponse>("product.get_product"),
  create: mutation<CreateProductRequestDto, ProductResponse>("product.create_product"),
  update: mutation<UpdateInput<UpdateProductRequestDto>, ProductResponse>("product.update_product"),
  delete: mutation<string, null>("product.delete_product"),
};
