import type { Client } from "./common";

export const serviceInfoApi = {
  supportsProductCode: (client: Client) =>
    client.query<boolean>("service_info.supports_product_code"),
};
