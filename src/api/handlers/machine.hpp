#pragma once
// The machine steps the machine procedures and the license module's machine procedures share.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/records/machine.hpp"
#include "api/result_list.hpp"
#include "api/rpc_error.hpp"
#include "keygen/client.hpp"

namespace api::handlers::machine {

/// GET machines, with the query when there is one ("Failed to fetch machines").
Result<ListResult<records::MachineResponse>> list_machines_with(
    std::optional<keygen::QueryPairs> query);
/// POST machines with a machine-create document.
Result<records::MachineResponse> create_machine_with(nlohmann::json document,
                                                     std::string_view context);
/// Fetches the machine ("Failed to find machine"), then deactivates the fetched id ("Failed to
/// deactivate machine"); gives the fetched record.
Result<records::MachineRecord> find_and_deactivate(const std::string& id);

}  // namespace api::handlers::machine
