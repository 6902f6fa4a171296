import type { Client, JsonObject, PageFilters, UpdateInput } from "./common";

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

export interface UpdateMachineRequestDto {
  name?: string | null;
  platform?: string | null;
  hostname?: string | null;
  ip?: string | null;
  cores?: number | null;
  metadata?: JsonObject | null;
}

export const machineApi = {
  list: (client: Client, filters: MachineListFiltersDto | null) =>
    client.query<MachineResponse[]>("machine.list_machines", filters),
  create: (client: Client, input: CreateMachineRequestDto) =>
    client.mutation<MachineResponse>("machine.create_machine", input),
  update: (client: Client, input: UpdateInput<UpdateMachineRequestDto>) =>
    client.mutation<MachineResponse>("machine.update_machine", input),
  deactivate: (client: Client, id: string) =>
    client.mutation<null>("machine.deactivate_machine", id),
  resetHeartbeat: (client: Client, id: string) =>
    client.mutation<MachineResponse>("machine.reset_machine_heartbeat", id),
};
