import { mutation, query, type JsonObject, type PageFilters, type UpdateInput } from "@/api/common";

export interface MachineListFiltersDto extends PageFilters {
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
  metadata?: Record<string, string> | null;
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

// An update takes what a creation takes but the fingerprint and the license.
export type UpdateMachineRequestDto = Omit<CreateMachineRequestDto, "fingerprint" | "license_id">;

export const machineApi = {
  list: query<MachineListFiltersDto | null, MachineResponse[]>("machine.list_machines"),
  create: mutation<CreateMachineRequestDto, MachineResponse>("machine.create_machine"),
  update: mutation<UpdateInput<UpdateMachineRequestDto>, MachineResponse>("machine.update_machine"),
  deactivate: mutation<string, null>("machine.deactivate_machine"),
  resetHeartbeat: mutation<string, MachineResponse>("machine.reset_machine_heartbeat"),
};
