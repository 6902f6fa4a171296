import { mutation, query, type UpdateInput } from "@/api/common";
import type {
  CreateProductRequestDto,
  ListProductsRequestDto,
  ProductResponse,
  UpdateProductRequestDto,
} from "@/api/records";

export type { CreateProductRequestDto, ProductResponse, UpdateProductRequestDto };
export type ProductListFilters = ListProductsRequestDto;

/** The strategies the interface offers; the host passes any other text on as the service sent it. */
export type DistributionStrategy = "open" | "closed" | "licensed";

export const productApi = {
  list: query<ProductListFilters | null, ProductResponse[]>("product.list_products"),
  get: query<string, ProductResponse>("product.get_product"),
  create: mutation<CreateProductRequestDto, ProductResponse>("product.create_product"),
  update: mutation<UpdateInput<UpdateProductRequestDto>, ProductResponse>("product.update_product"),
  delete: mutation<string, null>("product.delete_product"),
};
