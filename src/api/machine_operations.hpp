#pragma once
// The licensing-service client's machine operations, shared by the machine procedures and the
// license module's machine procedures. Each request takes a fresh configuration snapshot; error
// answers are classified by the client. Thread: any.

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "api/records/machine.hpp"
#include "api/rpc_error.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::machines {

using records::MachineRecord;
inline constexpr std::string_view kFindMachineContext = "Failed to find machine";

template <class T>
using ClientResult = tl::expected<T, keygen::ClientError>;

/// GET machines/<id>.
ClientResult<MachineRecord> fetch_machine(const std::string& id);
/// GET machines, with the filter pairs as the query when there are any.
ClientResult<std::vector<MachineRecord>> list_machines(std::optional<keygen::QueryPairs> filters);
/// POST machines with a machine-create document.
ClientResult<MachineRecord> create_machine(nlohmann::json document);
/// PATCH machines/<id> with a machine-update document.
ClientResult<MachineRecord> update_machine(const std::string& id, nlohmann::json document);
/// DELETE machines/<id>; the answer is discarded.
ClientResult<void> deactivate_machine(const std::string& id);
/// POST machines/<id>/actions/reset.
ClientResult<MachineRecord> reset_machine(const std::string& id);

/// Fetches the machine ("Failed to find machine"), then deactivates the fetched id ("Failed to
/// deactivate machine"); gives the fetched record.
Result<MachineRecord> fetch_and_deactivate(const std::string& id);

/// The procedure's result: the converted machine, or the error mapped under context.
Result<records::MachineResponse> respond(ClientResult<MachineRecord> machine,
                                         std::string_view context);
/// The same for a list, in the service's order.
Result<std::vector<records::MachineResponse>> respond(
    ClientResult<std::vector<MachineRecord>> machines, std::string_view context);

}  // namespace api::machines
