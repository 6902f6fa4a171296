import { mutation, query, type UpdateInput } from "@/api/common";
import type {
  CreateMachineRequestDto,
  MachineListFiltersDto,
  MachineResponse,
  UpdateMachineRequestDto,
} from "@/api/records";

export type { CreateMachineRequestDto, MachineListFiltersDto, MachineResponse, UpdateMachineRequestDto };

export const machineApi = {
  list: query<MachineListFiltersDto | null, MachineResponse[]>("machine.list_machines"),
  create: mutation<CreateMachineRequestDto, MachineResponse>("machine.create_machine"),
  update: mutation<UpdateInput<UpdateMachineRequestDto>, MachineResponse>("machine.update_machine"),
  deactivate: mutation<string, null>("machine.deactivate_machine"),
  resetHeartbeat: mutation<string, MachineResponse>("machine.reset_machine_heartbeat"),
};
