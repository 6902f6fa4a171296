import { mutation, query, type JsonObject, type PageFilters, type UpdateInput } from "@/api/common";

export interface PolicyListFilters extends PageFilters {
  product_id?: string | null;
}

export interface PolicyResponse {
  id: string;
  name: string;
  duration: number | null;
  strict: boolean;
  floating: boolean;
  require_heartbeat: boolean;
  heartbeat_duration: number | null;
  heartbeat_cull_strategy: string | null;
  heartbeat_resurrection_strategy: string | null;
  heartbeat_basis: string | null;
  machine_uniqueness_strategy: string | null;
  component_uniqueness_strategy: string | null;
  machine_matching_strategy: string | null;
  component_matching_strategy: string | null;
  expiration_strategy: string;
  expiration_basis: string | null;
  renewal_basis: string | null;
  authentication_strategy: string;
  machine_leasing_strategy: string;
  process_leasing_strategy: string;
  overage_strategy: string;
  transfer_strategy: string;
  max_machines: number | null;
  max_processes: number | null;
  max_cores: number | null;
  max_uses: number | null;
  encrypted: boolean;
  protected: boolean;
  require_check_in: boolean;
  check_in_interval: string | null;
  check_in_interval_count: number | null;
  use_pool: boolean;
  max_licenses: number | null;
  max_users: number | null;
  metadata: JsonObject | null;
  created: string;
  updated: string;
  product_id: string | null;
}

export interface CreatePolicyRequestDto {
  name: string;
  duration?: number | null;
  strict?: boolean | null;
  floating?: boolean | null;
  require_heartbeat?: boolean | null;
  heartbeat_duration?: number | null;
  heartbeat_cull_strategy?: string | null;
  heartbeat_resurrection_strategy?: string | null;
  heartbeat_basis?: string | null;
  machine_uniqueness_strategy?: string | null;
  component_uniqueness_strategy?: string | null;
  machine_matching_strategy?: string | null;
  component_matching_strategy?: string | null;
  expiration_strategy?: string | null;
  expiration_basis?: string | null;
  renewal_basis?: string | null;
  authentication_strategy?: string | null;
  machine_leasing_strategy?: string | null;
  process_leasing_strategy?: string | null;
  overage_strategy?: string | null;
  transfer_strategy?: string | null;
  max_machines?: number | null;
  max_processes?: number | null;
  max_cores?: number | null;
  max_uses?: number | null;
  encrypted?: boolean | null;
  protected?: boolean | null;
  require_check_in?: boolean | null;
  check_in_interval?: string | null;
  check_in_interval_count?: number | null;
  use_pool?: boolean | null;
  max_licenses?: number | null;
  max_users?: number | null;
  metadata?: JsonObject | null;
  product_id: string;
}

export type UpdatePolicyRequestDto = Partial<
  Omit<CreatePolicyRequestDto, "encrypted" | "use_pool" | "max_licenses" | "product_id">
>;

export const policyApi = {
  list: query<PolicyListFilters | null, PolicyResponse[]>("policy.list_policies"),
  get: query<string, PolicyResponse>("policy.get_policy"),
  create: mutation<CreatePolicyRequestDto, PolicyResponse>("policy.create_policy"),
  update: mutation<UpdateInput<UpdatePolicyRequestDto>, PolicyResponse>("policy.update_policy"),
  delete: mutation<string, null>("policy.delete_policy"),
};
