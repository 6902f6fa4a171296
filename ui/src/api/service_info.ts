import { query } from "./common";

export const serviceInfoApi = {
  supportsProductCode: query<void, boolean>("service_info.supports_product_code"),
};
