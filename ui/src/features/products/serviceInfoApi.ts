import { query } from "@/api/common";

export const serviceInfoApi = {
  supportsProductCode: query<void, boolean>("service_info.supports_product_code"),
};
