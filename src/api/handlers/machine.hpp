#pragma once
// machine.* procedures: input record -> the client's machine operations -> MachineResponse.
// Editing, deactivating and resetting fetch the machine first and act on the fetched id.

#include <optional>
#include <string>
#include <vector>

#include "api/app_context.hpp"
#include "api/records/machine.hpp"
#include "api/router.hpp"

namespace api::handlers::machine {

using records::CreateMachineRequestDto;
using records::MachineListFiltersDto;
using records::MachineResponse;
using records::UpdateMachineRequestDto;

Result<std::vector<MachineResponse>> list_machines(const AppContext& ctx,
                                                   std::optional<MachineListFiltersDto> filters);
Result<MachineResponse> get_machine(const AppContext& ctx, std::string id);
Result<MachineResponse> create_machine(const AppContext& ctx, CreateMachineRequestDto request);
Result<MachineResponse> update_machine(const AppContext& ctx, std::string id,
                                       UpdateMachineRequestDto request);
Result<Unit> deactivate_machine(const AppContext& ctx, std::string id);
Result<MachineResponse> reset_machine_heartbeat(const AppContext& ctx, std::string id);

}  // namespace api::handlers::machine
