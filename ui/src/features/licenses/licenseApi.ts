import { mutation, query, type JsonValue, type PageFilters, type UpdateInput } from "@/api/common";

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

// An update takes what a creation takes but the relationships (policy, owner, group) and the key.
export type UpdateLicenseRequestDto = Omit<CreateLicenseRequestDto, "policy" | "owner" | "group" | "key">;

export const licenseApi = {
  list: query<LicenseListOptions | null, LicenseResponse[]>("license.list_licenses"),
  get: query<string, LicenseResponse>("license.get_license"),
  create: mutation<CreateLicenseRequestDto, LicenseResponse>("license.create_license"),
  update: mutation<UpdateInput<UpdateLicenseRequestDto>, LicenseResponse>("license.update_license"),
  delete: mutation<string, null>("license.delete_license"),
  suspend: mutation<string, LicenseResponse>("license.suspend_license"),
  reinstate: mutation<string, LicenseResponse>("license.reinstate_license"),
  renew: mutation<string, LicenseResponse>("license.renew_license"),
  revoke: mutation<string, null>("license.revoke_license"),
};
