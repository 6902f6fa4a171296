import type { Client, JsonValue, PageFilters, UpdateInput } from "./common";

export interface LicenseListOptions extends PageFilters {
  status?: string | null;
  product?: string | null;
  policy?: string | null;
  owner?: string | null;
  user?: string | null;
}

export interface LicenseResponse {
  id: string;
  key: string | null;
  name: string | null;
  expiry: string | null;
  status: string | null;
  uses: number | null;
  max_machines: number | null;
  max_cores: number | null;
  max_uses: number | null;
  max_processes: number | null;
  max_users: number | null;
  protected: boolean | null;
  suspended: boolean | null;
  permissions: string[] | null;
  policy: string | null;
  metadata: JsonValue;
  account_id: string | null;
  product_id: string | null;
  group_id: string | null;
  owner_id: string | null;
}

export interface CreateLicenseRequestDto {
  policy: string;
  owner?: string | null;
  group?: string | null;
  name?: string | null;
  key?: string | null;
  expiry?: string | null;
  max_machines?: number | null;
  max_cores?: number | null;
  max_uses?: number | null;
  max_processes?: number | null;
  max_users?: number | null;
  protected?: boolean | null;
  suspended?: boolean | null;
  permissions?: string[] | null;
  metadata?: JsonValue;
}

export interface UpdateLicenseRequestDto {
  name?: string | null;
  expiry?: string | null;
  max_machines?: number | null;
  max_cores?: number | null;
  max_uses?: number | null;
  max_processes?: number | null;
  max_users?: number | null;
  protected?: boolean | null;
  suspended?: boolean | null;
  permissions?: string[] | null;
  metadata?: JsonValue;
}

export const licenseApi = {
  list: (client: Client, filters: LicenseListOptions | null) =>
    client.query<LicenseResponse[]>("license.list_licenses", filters),
  create: (client: Client, input: CreateLicenseRequestDto) =>
    client.mutation<LicenseResponse>("license.create_license", input),
  update: (client: Client, input: UpdateInput<UpdateLicenseRequestDto>) =>
    client.mutation<LicenseResponse>("license.update_license", input),
  delete: (client: Client, id: string) => client.mutation<null>("license.delete_license", id),
  suspend: (client: Client, id: string) =>
    client.mutation<LicenseResponse>("license.suspend_license", id),
  reinstate: (client: Client, id: string) =>
    client.mutation<LicenseResponse>("license.reinstate_license", id),
  renew: (client: Client, id: string) =>
    client.mutation<LicenseResponse>("license.renew_license", id),
  revoke: (client: Client, id: string) => client.mutation<null>("license.revoke_license", id),
};
