import type { Client, JsonObject, PageFilters, UpdateInput } from "./common";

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
  list: (client: Client, filters: ProductListFilters | null) =>
    client.query<ProductResponse[]>("product.list_products", filters),
  create: (client: Client, input: CreateProductRequestDto) =>
    client.mutation<ProductResponse>("product.create_product", input),
  update: (client: Client, input: UpdateInput<UpdateProductRequestDto>) =>
    client.mutation<ProductResponse>("product.update_product", input),
  delete: (client: Client, id: string) => client.mutation<null>("product.delete_product", id),
};
