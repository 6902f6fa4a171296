/*
 * Builds keygen requests from path segments, sends them and passes the answers to the record
 * readers. Failures stay a ClientError until fetch_and_deactivate() or respond() turns them into a
 * procedure error, so the plain operations leave the choice of context text to their callers.
 */
#include "api/machine_operations.hpp"

#include "api/map_client_error.hpp"

namespace api::machines {
namespace {

keygen::Request machine_request(keygen::Method method, std::vector<std::string> segments) {
    keygen::Request request;
    request.method = method;
    request.segments = std::move(segments);
    return request;
}

// Request failures and the document reader's own failures leave through the same ClientResult, so
// callers have one error to check.
ClientResult<MachineRecord> send_for_machine(const keygen::Request& request) {
    auto answer = keygen::request(request);
    if (!answer) return tl::unexpected(std::move(answer.error()));
    return records::read_machine_document(*answer);
}

}  // namespace

ClientResult<MachineRecord> fetch_machine(const std::string& id) {
    return send_for_machine(machine_request(keygen::Method::Get, {"machines", id}));
}

ClientResult<std::vector<MachineRecord>> list_machines(std::optional<keygen::QueryPairs> filters) {
    auto request = machine_request(keygen::Method::Get, {"machines"});
    // An unset filters value leaves the query unset as well.
    request.query = std::move(filters);
    auto answer = keygen::request(request);
    if (!answer) return tl::unexpected(std::move(answer.error()));
    return records::read_machine_list_document(*answer);
}

ClientResult<MachineRecord> create_machine(nlohmann::json document) {
    auto request = machine_request(keygen::Method::Post, {"machines"});
    request.body = std::move(document);
    return send_for_machine(request);
}

ClientResult<MachineRecord> update_machine(const std::string& id, nlohmann::json document) {
    auto request = machine_request(keygen::Method::Patch, {"machines", id});
    request.body = std::move(document);
    return send_for_machine(request);
}

ClientResult<void> deactivate_machine(const std::string& id) {
    // Does not go through send_for_machine(), because that would try to read a machine record out
    // of the answer.
    auto answer = keygen::request(machine_request(keygen::Method::Delete, {"machines", id}));
    if (!answer) return tl::unexpected(std::move(answer.error()));
    return {};
}

ClientResult<MachineRecord> reset_machine(const std::string& id) {
    return send_for_machine(
        machine_request(keygen::Method::Post, {"machines", id, "actions", "reset"}));
}

// The fetch has to come first: the delete gives no record back, so the one returned shows the
// machine as it was before deactivation. A failed fetch sends no delete, and a failed delete drops
// the fetched record and reports only the error.
Result<MachineRecord> fetch_and_deactivate(const std::string& id) {
    auto fetched = fetch_machine(id);
    if (!fetched) {
        return tl::unexpected(map_client_error(std::move(fetched.error()), kFindMachineContext));
    }
    auto deactivated = deactivate_machine(fetched->id);
    if (!deactivated) {
        return tl::unexpected(
            map_client_error(std::move(deactivated.error()), "Failed to deactivate machine"));
    }
    // The move is spelled out because *fetched is not a plain local name, so returning it bare
    // would copy the record.
    return std::move(*fetched);
}

Result<records::MachineResponse> respond(ClientResult<MachineRecord> machine,
                                         std::string_view context) {
    if (!machine) return tl::unexpected(map_client_error(std::move(machine.error()), context));
    return records::MachineResponse::from_machine(std::move(*machine));
}

Result<std::vector<records::MachineResponse>> respond(
    ClientResult<std::vector<MachineRecord>> machines, std::string_view context) {
    // Only a failed call is an error here; an empty list gives an empty vector.
    if (!machines) return tl::unexpected(map_client_error(std::move(machines.error()), context));
    std::vector<records::MachineResponse> out;
    out.reserve(machines->size());
    for (auto& machine : *machines) {
        out.push_back(records::MachineResponse::from_machine(std::move(machine)));
    }
    return out;
}

}  // namespace api::machines
