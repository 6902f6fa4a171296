#pragma once
// machine.* procedures: input record -> "machines" -> MachineResponse, and the machine steps the
// license module's machine procedures share. Editing, deactivating and resetting fetch the
// machine first and act on the fetched id.

#include <optional>
#include <string>
#include <vector>

#include "api/app_context.hpp"
#include "api/records/machine.hpp"
#include "api/router.hpp"
#include "keygen/client.hpp"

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

/// GET machines, with the query when there is one ("Failed to fetch machines").
Result<std::vector<MachineResponse>> list_machines_with(std::optional<keygen::QueryPairs> query);
/// POST machines with a machine-create document.
Result<MachineResponse> create_machine_with(nlohmann::json document, std::string_view context);
/// Fetches the machine ("Failed to find machine"), then deactivates the fetched id ("Failed to
/// deactivate machine"); gives the fetched record.
Result<records::MachineRecord> find_and_deactivate(const std::string& id);

}  // namespace api::handlers::machine
