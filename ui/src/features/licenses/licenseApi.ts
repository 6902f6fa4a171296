import { mutation, query, type UpdateInput } from "@/api/common";
import type {
  CreateLicenseRequestDto,
  LicenseListOptions,
  LicenseResponse,
  UpdateLicenseRequestDto,
} from "@/api/records";

export type { CreateLicenseRequestDto, LicenseListOptions, LicenseResponse, UpdateLicenseRequestDto };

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
