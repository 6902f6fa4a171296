// Written by write-record-types from the host's records (src/api/records/): do not edit.
// After a change of a record, `cmake --build build --target record_types` writes it again.
import type { JsonObject, JsonValue } from "./common";

export interface ActivateMachineRequest {
  license_id: string;
  fingerprint: string;
  name?: string | null;
  platform?: string | null;
  hostname?: string | null;
  ip?: string | null;
  cores?: number | null;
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
  metadata?: JsonObject | null;
}

export interface CreateMachineRequestDto {
  fingerprint: string;
  name?: string | null;
  platform?: string | null;
  hostname?: string | null;
  ip?: string | null;
  cores?: number | null;
  metadata?: JsonObject | null;
  license_id: string;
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

export interface CreateProductRequestDto {
  name: string;
  code: string;
  distribution_strategy?: string | null;
  url?: string | null;
  platforms?: string[] | null;
  permissions?: string[] | null;
  metadata?: JsonObject | null;
}

export interface CreateUserRequestDto {
  email: string;
  first_name?: string | null;
  last_name?: string | null;
  role?: string | null;
  permissions?: string[] | null;
  metadata?: JsonObject | null;
}

export interface CreateWebhookEndpointRequestDto {
  url: string;
  subscriptions?: string[] | null;
  signature_algorithm?: string | null;
  environment_id?: string | null;
}

export interface LicenseListOptions {
  limit?: number | null;
  page_number?: number | null;
  page_size?: number | null;
  status?: string | null;
  product?: string | null;
  policy?: string | null;
  owner?: string | null;
  user?: string | null;
  cursor?: string | null;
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
  metadata: JsonObject | null;
  account_id: string | null;
  product_id: string | null;
  group_id: string | null;
  owner_id: string | null;
}

export interface ListPoliciesRequestDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  product_id?: string | null;
  cursor?: string | null;
}

export interface ListProductsRequestDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  cursor?: string | null;
}

export interface ListUsersFiltersDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  status?: string | null;
  assigned?: boolean | null;
  product?: string | null;
  group?: string | null;
  roles?: string[] | null;
  metadata?: JsonObject | null;
  cursor?: string | null;
}

export interface ListWebhookEndpointsRequestDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  cursor?: string | null;
}

export interface ListWebhookEventsRequestDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  cursor?: string | null;
}

export interface MachineListFiltersDto {
  limit?: number | null;
  page_size?: number | null;
  page_number?: number | null;
  license?: string | null;
  user?: string | null;
  platform?: string | null;
  name?: string | null;
  fingerprint?: string | null;
  ip?: string | null;
  hostname?: string | null;
  product?: string | null;
  owner?: string | null;
  group?: string | null;
  metadata?: JsonObject | null;
  cursor?: string | null;
}

export interface MachineResponse {
  id: string;
  fingerprint: string;
  name: string | null;
  platform: string | null;
  hostname: string | null;
  ip: string | null;
  cores: number | null;
  metadata: JsonObject | null;
  require_heartbeat: boolean;
  heartbeat_status: string;
  heartbeat_duration: number | null;
  created: string;
  updated: string;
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

export interface ProductResponse {
  id: string;
  name: string;
  code: string | null;
  distribution_strategy: string | null;
  url: string | null;
  platforms: string[] | null;
  permissions: string[] | null;
  metadata: JsonObject | null;
  created: string;
  updated: string;
}

export interface ServiceInfoDto {
  timestamp: string | null;
  api_version: string | null;
  message: string | null;
  headers: Record<string, string>;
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
  metadata?: JsonObject | null;
}

export interface UpdateMachineRequestDto {
  name?: string | null;
  platform?: string | null;
  hostname?: string | null;
  ip?: string | null;
  cores?: number | null;
  metadata?: JsonObject | null;
}

export interface UpdatePolicyRequestDto {
  name?: string | null;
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
  protected?: boolean | null;
  require_check_in?: boolean | null;
  check_in_interval?: string | null;
  check_in_interval_count?: number | null;
  max_users?: number | null;
  metadata?: JsonObject | null;
}

export interface UpdateProductRequestDto {
  name?: string | null;
  code?: string | null;
  distribution_strategy?: string | null;
  url?: string | null;
  platforms?: string[] | null;
  permissions?: string[] | null;
  metadata?: JsonObject | null;
}

export interface UpdateUserRequestDto {
  email?: string | null;
  first_name?: string | null;
  last_name?: string | null;
  role?: string | null;
  metadata?: JsonObject | null;
}

export interface UpdateWebhookEndpointRequestDto {
  url?: string | null;
  subscriptions?: string[] | null;
  signature_algorithm?: string | null;
}

export interface UserResponse {
  id: string;
  email: string;
  first_name: string | null;
  last_name: string | null;
  full_name: string | null;
  status: string;
  role: string;
  permissions: string[] | null;
  metadata: JsonObject | null;
  created: string;
  updated: string;
}

export interface WebhookEndpointResponse {
  id: string;
  url: string;
  subscriptions: string[];
  signature_algorithm: string;
  created: string;
  updated: string;
  account_id: string | null;
  environment_id: string | null;
}

export interface WebhookEventResponse {
  id: string;
  endpoint: string;
  payload: JsonValue;
  event: string;
  status: string;
  last_response_code: number | null;
  last_response_body: string | null;
  created: string;
  updated: string;
  account_id: string | null;
}
