#pragma once
// license.* procedures: input record -> the one send path under the license module's policy ->
// LicenseResponse; and the machines of one license, through the machine procedures' steps.

#include <optional>
#include <string>
#include <vector>

#include "api/app_context.hpp"
#include "api/records/license.hpp"
#include "api/records/machine.hpp"
#include "api/router.hpp"

namespace api::handlers::license {

using records::ActivateMachineRequest;
using records::CreateLicenseRequestDto;
using records::LicenseListOptions;
using records::LicenseResponse;
using records::MachineResponse;
using records::UpdateLicenseRequestDto;

Result<std::vector<LicenseResponse>> list_licenses(const AppContext& ctx,
                                                   std::optional<LicenseListOptions> options);
Result<LicenseResponse> get_license(const AppContext& ctx, std::string id);
/// An unreadable expiry answers 400 before anything is sent.
Result<LicenseResponse> create_license(const AppContext& ctx, CreateLicenseRequestDto request);
/// An unreadable expiry answers 400 before anything is sent; unset members are not sent.
Result<LicenseResponse> update_license(const AppContext& ctx, std::string id,
                                       UpdateLicenseRequestDto request);
Result<Unit> delete_license(const AppContext& ctx, std::string id);
Result<LicenseResponse> suspend_license(const AppContext& ctx, std::string id);
Result<LicenseResponse> reinstate_license(const AppContext& ctx, std::string id);
Result<LicenseResponse> renew_license(const AppContext& ctx, std::string id);
Result<Unit> revoke_license(const AppContext& ctx, std::string id);

/// At most 100 machines: one request, no paging.
Result<std::vector<MachineResponse>> get_license_machines(const AppContext& ctx,
                                                          std::string license_id);
Result<MachineResponse> activate_machine(const AppContext& ctx, ActivateMachineRequest request);
/// Deactivates the machine even when it belongs to another license; that is logged at Warn.
Result<Unit> deactivate_machine(const AppContext& ctx, std::string license_id,
                                std::string machine_id);

}  // namespace api::handlers::license
