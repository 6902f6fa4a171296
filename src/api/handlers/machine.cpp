#include "api/handlers/machine.hpp"

#include "api/handlers/modules.hpp"
#include "api/machine_operations.hpp"
#include "api/map_client_error.hpp"

namespace api::handlers {
namespace machine {

Result<std::vector<MachineResponse>> list_machines(const AppContext&,
                                                   std::optional<MachineListFiltersDto> filters) {
    return machines::respond(machines::list_machines(records::machine_filter_pairs(filters)),
                             "Failed to fetch machines");
}

Result<MachineResponse> get_machine(const AppContext&, std::string id) {
    return machines::respond(machines::fetch_machine(id), "Failed to fetch machine");
}

Result<MachineResponse> create_machine(const AppContext&, CreateMachineRequestDto request) {
    return machines::respond(machines::create_machine(records::machine_create_document(request)),
                             "Failed to create machine");
}

Result<MachineResponse> update_machine(const AppContext&, std::string id,
                                       UpdateMachineRequestDto request) {
    auto fetched = machines::fetch_machine(id);
    if (!fetched)
        return tl::unexpected(
            map_client_error(std::move(fetched.error()), machines::kFindMachineContext));
    return machines::respond(
        machines::update_machine(fetched->id, records::machine_update_document(request)),
        "Failed to update machine");
}

Result<Unit> deactivate_machine(const AppContext&, std::string id) {
    auto deactivated = machines::fetch_and_deactivate(id);
    if (!deactivated) return tl::unexpected(std::move(deactivated.error()));
    return Unit{};
}

Result<MachineResponse> reset_machine_heartbeat(const AppContext&, std::string id) {
    auto fetched = machines::fetch_machine(id);
    if (!fetched)
        return tl::unexpected(
            map_client_error(std::move(fetched.error()), machines::kFindMachineContext));
    return machines::respond(machines::reset_machine(fetched->id),
                             "Failed to reset machine heartbeat");
}

}  // namespace machine

RpcRouter machine_router() {
    RpcRouter r;
    r.query<OptionalRecord<machine::MachineListFiltersDto>>("list_machines",
                                                            &machine::list_machines);
    r.query<std::string>("get_machine", &machine::get_machine);
    r.mutation<machine::CreateMachineRequestDto>("create_machine", &machine::create_machine);
    r.mutation<IdAndRecord<machine::UpdateMachineRequestDto>>("update_machine",
                                                              &machine::update_machine);
    r.mutation<std::string>("deactivate_machine", &machine::deactivate_machine);
    r.mutation<std::string>("reset_machine_heartbeat", &machine::reset_machine_heartbeat);
    return r;
}

}  // namespace api::handlers
