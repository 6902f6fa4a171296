// license.* procedures: input record -> the one send path under the license module's policy ->
// LicenseResponse; and the machines of one license, through the machine procedures' steps.
#include "api/records/license.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/machine.hpp"
#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "api/records/machine.hpp"
#include "logging/log.hpp"

namespace api::handlers {
namespace {

using records::ActivateMachineRequest;
using records::CreateLicenseRequestDto;
using records::LicenseListOptions;
using records::LicenseResponse;
using records::MachineResponse;
using records::UpdateLicenseRequestDto;

// Both log lines in these handlers, the debug text of an update and the warning of a deactivation,
// go out under the target named by the license record shape.
constexpr std::string_view kLogTarget = records::LicenseFields::shape.log_target;

// Only list, get and create go through this object, and its nouns give their failure texts, such
// as "Failed to fetch licenses" and "Failed to create license". Update and delete below address
// the caller's id directly, so the lookup mode set here does not come into play for them.
const CollectionCalls<LicenseResponse> kLicenses{"licenses",         records::kLicenseDocuments,
                                                 "license",          "licenses",
                                                 Lookup::ResourceId, keygen::kLicensePolicy};

/// One license request under the license module's own policy, its answer read as a license.
Result<LicenseResponse> license_call(const keygen::Request& request, std::string_view context) {
    // The policy has to be passed explicitly, because request_one falls back to kServicePolicy
    // when it is left out.
    return request_one(request, records::kLicenseDocuments, context, keygen::kLicensePolicy);
}

/// The shared body of suspend, reinstate and renew: POST licenses/<id>/actions/<action>.
Result<LicenseResponse> license_action(const std::string& id, const char* action,
                                       std::string_view context) {
    // The answer is read as a license, so an action whose answer text does not parse as JSON is
    // reported as a failure under the context given.
    return license_call(
        {.method = keygen::Method::Post, .segments = {"licenses", id, "actions", action}}, context);
}

Result<ListResult<LicenseResponse>> list_licenses(const AppContext&,
                                                  std::optional<LicenseListOptions> options) {
    return kLicenses.list_of(options);
}

Result<LicenseResponse> get_license(const AppContext&, std::string id) {
    return kLicenses.get(std::move(id));
}

/// An unreadable expiry answers 400 before anything is sent.
Result<LicenseResponse> create_license(const AppContext&, CreateLicenseRequestDto request) {
    // Building the document can fail, and that error is returned as it stands, without a "Failed
    // to create license" context, since no request was made.
    auto document = records::license_create_document(request);
    if (!document) return tl::unexpected(std::move(document.error()));
    return kLicenses.create(std::move(*document));
}

/// An unreadable expiry answers 400 before anything is sent; unset members are not sent.
Result<LicenseResponse> update_license(const AppContext&, std::string id,
                                       UpdateLicenseRequestDto request) {
    auto document = records::license_update_document(request);
    if (!document) return tl::unexpected(std::move(document.error()));
    // The level is checked first so that the request's debug text is only built when it will be
    // logged. A request rejected above never reaches this line.
    if (logging::enabled(logging::Level::Debug)) {
        logging::debug(kLogTarget,
                       "Updating license " + id + " with request: " + records::debug_text(request));
    }
    // The PATCH goes straight to the id given, with no GET before it as in
    // CollectionCalls::update, so an unknown id fails as "Failed to update license".
    return license_call({.method = keygen::Method::Patch,
                         .segments = {"licenses", id},
                         .body = std::move(*document)},
                        "Failed to update license");
}

Result<Unit> delete_license(const AppContext&, std::string id) {
    // This overload is used because the one taking a collection and an id has no policy parameter
    // and would send under the default policy.
    return delete_resource({.method = keygen::Method::Delete, .segments = {"licenses", id}},
                           "Failed to delete license", keygen::kLicensePolicy);
}

Result<LicenseResponse> suspend_license(const AppContext&, std::string id) {
    return license_action(id, "suspend", "Failed to suspend license");
}

Result<LicenseResponse> reinstate_license(const AppContext&, std::string id) {
    return license_action(id, "reinstate", "Failed to reinstate license");
}

Result<LicenseResponse> renew_license(const AppContext&, std::string id) {
    return license_action(id, "renew", "Failed to renew license");
}

Result<Unit> revoke_license(const AppContext&, std::string id) {
    // Revoking is a DELETE on the action path and is judged like a deletion: it gives no license
    // back, whereas suspend, reinstate and renew return the one in the answer.
    return delete_resource(
        {.method = keygen::Method::Delete, .segments = {"licenses", id, "actions", "revoke"}},
        "Failed to revoke license", keygen::kLicensePolicy);
}

/// At most 100 machines: one request, no paging.
Result<ListResult<MachineResponse>> get_license_machines(const AppContext&,
                                                         std::string license_id) {
    // The license id travels as a query filter on the machines collection. The request is sent by
    // the machine module, so it runs under the default policy and fails as "Failed to fetch
    // machines".
    keygen::QueryPairs filters{{"license", std::move(license_id)}, {"limit", "100"}};
    return machine::list_machines_with(std::move(filters));
}

Result<MachineResponse> activate_machine(const AppContext&, ActivateMachineRequest request) {
    // This shares the POST of create_machine; only the input record and the failure text differ.
    return machine::create_machine_with(records::machine_create_document(request),
                                        "Failed to activate machine");
}

/// Deactivates the machine even when it belongs to another license; that is logged at Warn.
Result<Unit> deactivate_machine(const AppContext&, std::string license_id, std::string machine_id) {
    // The license can only be compared afterwards, because the fetch and the DELETE both happen
    // inside this call. An error here may come from either step, and its context text tells which.
    auto fetched = machine::find_and_deactivate(machine_id);
    if (!fetched) return tl::unexpected(std::move(fetched.error()));
    // A machine without a license causes no warning. For a machine of license B called with
    // license A, the DELETE has been done, the log says "expected A", and the caller still gets
    // success.
    if (fetched->license_id && *fetched->license_id != license_id) {
        logging::warn(kLogTarget, "Deactivated machine " + machine_id +
                                      " that was associated with license " + *fetched->license_id +
                                      ", expected " + license_id);
    }
    return Unit{};
}

}  // namespace

// The template argument of each entry decides how the input is split into the handler's
// parameters: IdAndRecord fills an id and a record, OptionalRecord an optional one. Reads are
// entered as queries and changes as mutations.
RpcRouter license_router() {
    RpcRouter r;
    r.query<jsonio::OptionalRecord<LicenseListOptions>>("list_licenses", &list_licenses);
    r.query<std::string>("get_license", &get_license);
    r.mutation<CreateLicenseRequestDto>("create_license", &create_license);
    r.mutation<jsonio::IdAndRecord<UpdateLicenseRequestDto>>("update_license", &update_license);
    r.mutation<std::string>("delete_license", &delete_license);
    r.mutation<std::string>("suspend_license", &suspend_license);
    r.mutation<std::string>("reinstate_license", &reinstate_license);
    r.mutation<std::string>("renew_license", &renew_license);
    r.mutation<std::string>("revoke_license", &revoke_license);
    r.query<std::string>("get_license_machines", &get_license_machines);
    r.mutation<ActivateMachineRequest>("activate_machine", &activate_machine);
    // Both halves of the pair are strings, so the compiler cannot catch a swap: the handler takes
    // the license id first and the machine id second.
    r.mutation<jsonio::IdPair>("deactivate_machine", &deactivate_machine);
    return r;
}

}  // namespace api::handlers
