// machine.* procedures: input record -> "machines" -> MachineResponse. Editing, deactivating and
// resetting fetch the machine first and act on the fetched id.
#include "api/handlers/machine.hpp"

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "api/map_client_error.hpp"

namespace api::handlers {
namespace machine {
namespace {

using records::CreateMachineRequestDto;
using records::MachineListFiltersDto;
using records::MachineResponse;
using records::UpdateMachineRequestDto;

// Shared by the steps that fetch before a change, so a caller who sees this text knows the change
// itself was never sent.
constexpr std::string_view kFindContext = "Failed to find machine";

// Path parts stay separate elements, as in {"machines", id, "actions", "reset"}. The query is left
// unset here, and list_machines_with fills it in afterwards.
keygen::Request machine_request(keygen::Method method, std::vector<std::string> segments,
                                std::optional<nlohmann::json> body = std::nullopt) {
    return {.method = method, .segments = std::move(segments), .body = std::move(body)};
}

// Gives the full record, license included, because find_and_deactivate hands it on to the license
// module, which compares the license id.
Result<records::MachineRecord> find_machine(const std::string& id, std::string_view context) {
    return request_one(machine_request(keygen::Method::Get, {"machines", id}),
                       records::kMachineDocuments, context);
}

/// What the interface is shown of a machine: all but its license.
MachineResponse shown(records::MachineRecord record) {
    // The cast to an rvalue reference of the base type moves just the MachineResponse part into
    // the result; the license stays behind in the parameter and is destroyed with it.
    return static_cast<MachineResponse&&>(record);
}

// The answer is read as a MachineRecord and then cut down by shown; map runs only on success, so
// an error passes through unchanged.
Result<MachineResponse> machine_call(const keygen::Request& request, std::string_view context) {
    return request_one(request, records::kMachineDocuments, context).map(&shown);
}

}  // namespace

// Defined outside the unnamed namespaces, like the two functions after it, because the license
// handlers call it as well.
Result<ListResult<MachineResponse>> list_machines_with(std::optional<keygen::QueryPairs> query) {
    auto request = machine_request(keygen::Method::Get, {"machines"});
    request.query = std::move(query);
    // The conversion keeps the order and the count of unreadable resources: with five in the
    // answer and one unreadable, the result holds four records and unread is 1.
    return request_list(request, records::kMachineDocuments, "Failed to fetch machines")
        .map(&responses_of<MachineResponse, records::MachineRecord>);
}

// The document must already be in the service's form, as it is sent untouched. The context lets
// creating and activating fail under their own texts.
Result<MachineResponse> create_machine_with(nlohmann::json document, std::string_view context) {
    return machine_call(machine_request(keygen::Method::Post, {"machines"}, std::move(document)),
                        context);
}

Result<records::MachineRecord> find_and_deactivate(const std::string& id) {
    // The GET has to come first: it supplies both the id to delete and the record to return, since
    // the answer to the DELETE is not looked at.
    auto fetched = find_machine(id, kFindContext);
    if (!fetched) return tl::unexpected(std::move(fetched.error()));
    auto deactivated =
        request_ignoring_answer(machine_request(keygen::Method::Delete, {"machines", fetched->id}),
                                "Failed to deactivate machine");
    // When the DELETE fails the fetched record is dropped, so a caller holding a record knows that
    // both steps succeeded.
    if (!deactivated) return tl::unexpected(std::move(deactivated.error()));
    return std::move(*fetched);
}

namespace {

Result<ListResult<MachineResponse>> list_machines(const AppContext&,
                                                  std::optional<MachineListFiltersDto> filters) {
    auto query = records::list_query_of(filters);
    // A filter that cannot be written as a query is reported under the same text as a failed
    // request, and nothing is sent.
    if (!query)
        return tl::unexpected(
            map_client_error(std::move(query.error()), "Failed to fetch machines"));
    return list_machines_with(std::move(*query));
}

Result<MachineResponse> get_machine(const AppContext&, std::string id) {
    // The same GET as the find step, but under its own text, because here the fetch is the whole
    // procedure.
    return find_machine(id, "Failed to fetch machine").map(&shown);
}

Result<MachineResponse> create_machine(const AppContext&, CreateMachineRequestDto request) {
    return create_machine_with(records::document_of(request), "Failed to create machine");
}

Result<MachineResponse> update_machine(const AppContext&, std::string id,
                                       UpdateMachineRequestDto request) {
    // If the machine cannot be fetched, the procedure ends here and no PATCH is sent. Otherwise
    // the PATCH addresses the id in the fetched record, not the text the caller passed.
    auto fetched = find_machine(id, kFindContext);
    if (!fetched) return tl::unexpected(std::move(fetched.error()));
    return machine_call(machine_request(keygen::Method::Patch, {"machines", fetched->id},
                                        records::document_of(request)),
                        "Failed to update machine");
}

Result<Unit> deactivate_machine(const AppContext&, std::string id) {
    // The record is of use only to the license module; here success alone is reported.
    auto deactivated = find_and_deactivate(id);
    if (!deactivated) return tl::unexpected(std::move(deactivated.error()));
    return Unit{};
}

Result<MachineResponse> reset_machine_heartbeat(const AppContext&, std::string id) {
    auto fetched = find_machine(id, kFindContext);
    if (!fetched) return tl::unexpected(std::move(fetched.error()));
    // The reset is answered with a machine document, so the caller receives the machine as it
    // stands in that answer, not the one fetched above.
    return machine_call(
        machine_request(keygen::Method::Post, {"machines", fetched->id, "actions", "reset"}),
        "Failed to reset machine heartbeat");
}

}  // namespace
}  // namespace machine

// The handlers and input types sit in an unnamed namespace inside machine, so they can be named
// through machine:: here but not from another source file.
RpcRouter machine_router() {
    RpcRouter r;
    r.query<jsonio::OptionalRecord<machine::MachineListFiltersDto>>("list_machines",
                                                                    &machine::list_machines);
    r.query<std::string>("get_machine", &machine::get_machine);
    r.mutation<machine::CreateMachineRequestDto>("create_machine", &machine::create_machine);
    r.mutation<jsonio::IdAndRecord<machine::UpdateMachineRequestDto>>("update_machine",
                                                                      &machine::update_machine);
    r.mutation<std::string>("deactivate_machine", &machine::deactivate_machine);
    r.mutation<std::string>("reset_machine_heartbeat", &machine::reset_machine_heartbeat);
    return r;
}

}  // namespace api::handlers
