#include "api/handlers/license.hpp"

#include "api/handlers/modules.hpp"
#include "api/machine_operations.hpp"
#include "api/map_client_error.hpp"
#include "api/records/license_document.hpp"
#include "keygen/license_request.hpp"
#include "logging/log.hpp"

namespace api::handlers {
namespace license {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::license";

using Answer = tl::expected<nlohmann::json, keygen::ClientError>;

Result<LicenseResponse> respond(Answer answer, std::string_view context) {
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    auto record = records::read_license_document(*answer);
    if (!record) return tl::unexpected(map_client_error(std::move(record.error()), context));
    return LicenseResponse::from_license(std::move(*record));
}

/// A deletion: any success counts, whatever the answer holds.
Result<Unit> respond_nothing(tl::expected<keygen::Response, keygen::ClientError> answer,
                             std::string_view context) {
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    return Unit{};
}

/// The shared body of suspend, reinstate and renew: POST licenses/<id>/actions/<action>.
Result<LicenseResponse> license_action(const std::string& id, const char* action,
                                       std::string_view context) {
    return respond(
        keygen::send_license_request(std::nullopt, std::nullopt,
                                     {"licenses", id, "actions", action}, keygen::Method::Post),
        context);
}

}  // namespace

Result<std::vector<LicenseResponse>> list_licenses(const AppContext&,
                                                   std::optional<LicenseListOptions> options) {
    constexpr std::string_view context = "Failed to fetch licenses";
    auto answer = keygen::send_license_request(std::nullopt, LicenseListOptions::to_query(options),
                                               {"licenses"}, keygen::Method::Get);
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    auto records = records::read_license_list_document(*answer);
    if (!records) return tl::unexpected(map_client_error(std::move(records.error()), context));
    std::vector<LicenseResponse> out;
    out.reserve(records->size());
    for (auto& record : *records) out.push_back(LicenseResponse::from_license(std::move(record)));
    return out;
}

Result<LicenseResponse> get_license(const AppContext&, std::string id) {
    return respond(keygen::send_license_request(std::nullopt, std::nullopt, {"licenses", id},
                                                keygen::Method::Get),
                   "Failed to fetch license");
}

Result<LicenseResponse> create_license(const AppContext&, CreateLicenseRequestDto request) {
    auto create = records::build_license_create_request(std::move(request));
    if (!create) return tl::unexpected(std::move(create.error()));
    return respond(keygen::send_license_request(records::license_create_document(*create),
                                                std::nullopt, {"licenses"}, keygen::Method::Post),
                   "Failed to create license");
}

Result<LicenseResponse> update_license(const AppContext&, std::string id,
                                       UpdateLicenseRequestDto request) {
    auto update = records::build_license_update_request(std::move(request));
    if (!update) return tl::unexpected(std::move(update.error()));
    if (logging::enabled(logging::Level::Debug)) {
        logging::debug(kLogTarget,
                       "Updating license " + id + " with request: " + records::debug_text(*update));
    }
    return respond(
        keygen::send_license_request(records::license_update_document(*update), std::nullopt,
                                     {"licenses", id}, keygen::Method::Patch),
        "Failed to update license");
}

Result<Unit> delete_license(const AppContext&, std::string id) {
    return respond_nothing(keygen::send_license_call(std::nullopt, std::nullopt, {"licenses", id},
                                                     keygen::Method::Delete),
                           "Failed to delete license");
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
    return respond_nothing(
        keygen::send_license_call(std::nullopt, std::nullopt, {"licenses", id, "actions", "revoke"},
                                  keygen::Method::Delete),
        "Failed to revoke license");
}

Result<std::vector<MachineResponse>> get_license_machines(const AppContext&,
                                                          std::string license_id) {
    keygen::QueryPairs filters{{"license", std::move(license_id)}, {"limit", "100"}};
    return machines::respond(machines::list_machines(std::move(filters)),
                             "Failed to fetch machines");
}

Result<MachineResponse> activate_machine(const AppContext&, ActivateMachineRequest request) {
    return machines::respond(machines::create_machine(records::machine_create_document(request)),
                             "Failed to activate machine");
}

Result<Unit> deactivate_machine(const AppContext&, std::string license_id, std::string machine_id) {
    auto fetched = machines::fetch_and_deactivate(machine_id);
    if (!fetched) return tl::unexpected(std::move(fetched.error()));
    if (fetched->license_id && *fetched->license_id != license_id) {
        logging::warn(kLogTarget, "Deactivated machine " + machine_id +
                                      " that was associated with license " + *fetched->license_id +
                                      ", expected " + license_id);
    }
    return Unit{};
}

}  // namespace license

RpcRouter license_router() {
    using namespace license;
    RpcRouter r;
    r.query<OptionalRecord<LicenseListOptions>>("list_licenses", &list_licenses);
    r.query<std::string>("get_license", &get_license);
    r.mutation<CreateLicenseRequestDto>("create_license", &create_license);
    r.mutation<IdAndRecord<UpdateLicenseRequestDto>>("update_license", &update_license);
    r.mutation<std::string>("delete_license", &delete_license);
    r.mutation<std::string>("suspend_license", &suspend_license);
    r.mutation<std::string>("reinstate_license", &reinstate_license);
    r.mutation<std::string>("renew_license", &renew_license);
    r.mutation<std::string>("revoke_license", &revoke_license);
    r.query<std::string>("get_license_machines", &get_license_machines);
    r.mutation<ActivateMachineRequest>("activate_machine", &activate_machine);
    r.mutation<IdPair>("deactivate_machine", &deactivate_machine);
    return r;
}

}  // namespace api::handlers
