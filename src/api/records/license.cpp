#include "api/records/license.hpp"

#include <sstream>

#include "api/records/encode.hpp"
#include "api/records/paging.hpp"
#include "keygen/document.hpp"

namespace api::records {
namespace {

/// Writes the set attribute values under the service's names.
json attributes_json(const LicenseAttributesChange& a) {
    json out = json::object();
    set_if_given(out, "name", a.name);
    set_if_given(out, "key", a.key);
    if (a.expiry) out["expiry"] = format_rfc3339(*a.expiry, OffsetForm::Zulu);
    set_if_given(out, "maxMachines", a.max_machines);
    set_if_given(out, "maxProcesses", a.max_processes);
    set_if_given(out, "maxUsers", a.max_users);
    set_if_given(out, "maxCores", a.max_cores);
    set_if_given(out, "maxUses", a.max_uses);
    set_if_given(out, "protected", a.is_protected);
    set_if_given(out, "suspended", a.suspended);
    set_if_given(out, "permissions", a.permissions);
    set_if_given(out, "metadata", a.metadata);
    return out;
}

std::string debug_value(const std::optional<std::string>& v) {
    return v ? "Some(" + json(*v).dump() + ")" : "None";
}
std::string debug_value(const std::optional<std::int32_t>& v) {
    return v ? "Some(" + std::to_string(*v) + ")" : "None";
}
std::string debug_value(const std::optional<bool>& v) {
    return v ? std::string("Some(") + (*v ? "true" : "false") + ")" : "None";
}
std::string debug_value(const std::optional<Instant>& v) {
    return v ? "Some(" + format_rfc3339(*v, OffsetForm::Zulu) + ")" : "None";
}
std::string debug_value(const std::optional<Strings>& v) {
    return v ? "Some(" + json(*v).dump() + ")" : "None";
}
std::string debug_value(const std::optional<json>& v) {
    return v ? "Some(" + v->dump() + ")" : "None";
}

/// The members a create and an update record share, moved onto the change by name.
template <class Dto>
void take_shared_members(Dto& dto, LicenseAttributesChange& a) {
    a.name = std::move(dto.name);
    a.max_machines = dto.max_machines;
    a.max_cores = dto.max_cores;
    a.max_uses = dto.max_uses;
    a.max_processes = dto.max_processes;
    a.max_users = dto.max_users;
    a.is_protected = dto.is_protected;
    a.suspended = dto.suspended;
    a.permissions = std::move(dto.permissions);
    a.metadata = std::move(dto.metadata);
}

constexpr std::string_view kCollection = "licenses";

}  // namespace

LicenseResponse LicenseResponse::from_record(LicenseRecord r) {
    LicenseResponse out;
    out.id = std::move(r.id);
    out.key = std::move(r.key);
    out.name = std::move(r.name);
    if (r.expiry) out.expiry = format_rfc3339(*r.expiry, OffsetForm::NumericUtc);
    out.status = std::move(r.status);
    out.uses = r.uses;
    out.max_machines = r.max_machines;
    out.max_cores = r.max_cores;
    out.max_uses = r.max_uses;
    out.max_processes = r.max_processes;
    out.max_users = r.max_users;
    out.is_protected = r.is_protected;
    out.suspended = r.suspended;
    out.permissions = std::move(r.permissions);
    out.policy = std::move(r.policy);
    out.metadata = std::move(r.metadata);
    out.account_id = std::move(r.account_id);
    out.product_id = std::move(r.product_id);
    out.group_id = std::move(r.group_id);
    out.owner_id = std::move(r.owner_id);
    return out;
}

std::optional<keygen::QueryPairs> license_list_query(
    const std::optional<LicenseListOptions>& options) {
    if (!options) return std::nullopt;
    keygen::QueryPairs filters;
    append_given(filters, "status", options->status);
    append_given(filters, "product", options->product);
    append_given(filters, "policy", options->policy);
    append_given(filters, "owner", options->owner);
    append_given(filters, "user", options->user);
    auto query = list_query(paging_of(*options), PagingOrder::ByName, std::move(filters));
    if (query.empty()) return std::nullopt;
    return query;
}

Result<std::optional<Instant>> parse_optional_rfc3339(const std::optional<std::string>& text) {
    if (!text) return std::optional<Instant>{};
    auto instant = parse_rfc3339(*text);
    if (!instant) return tl::unexpected(RpcError::bad_request(std::string(kCreateExpiryError)));
    return std::optional<Instant>{*instant};
}

Result<LicenseCreateRequest> build_license_create_request(CreateLicenseRequestDto dto) {
    auto expiry = parse_optional_rfc3339(dto.expiry);
    if (!expiry) return tl::unexpected(std::move(expiry.error()));
    LicenseCreateRequest out;
    out.policy_id = std::move(dto.policy);
    out.owner_id = std::move(dto.owner);
    out.group_id = std::move(dto.group);
    out.attributes.key = std::move(dto.key);
    out.attributes.expiry = *expiry;
    take_shared_members(dto, out.attributes);
    return out;
}

Result<LicenseUpdateRequest> build_license_update_request(UpdateLicenseRequestDto dto) {
    LicenseUpdateRequest out;
    if (dto.expiry) {
        auto instant = parse_rfc3339(*dto.expiry);
        if (!instant) return tl::unexpected(RpcError::bad_request(std::string(kUpdateExpiryError)));
        out.attributes.expiry = *instant;
    }
    take_shared_members(dto, out.attributes);
    return out;
}

json license_create_document(const LicenseCreateRequest& request) {
    json relationships = {{"policy", keygen::linkage("policies", request.policy_id)}};
    if (request.owner_id) relationships["owner"] = keygen::linkage("users", *request.owner_id);
    if (request.group_id) relationships["group"] = keygen::linkage("groups", *request.group_id);
    return keygen::resource_document(kCollection, attributes_json(request.attributes),
                                     std::move(relationships));
}

json license_update_document(const LicenseUpdateRequest& request) {
    return keygen::resource_document(kCollection, attributes_json(request.attributes));
}

std::string debug_text(const LicenseUpdateRequest& request) {
    const auto& a = request.attributes;
    std::ostringstream out;
    out << "LicenseUpdateRequest { name: " << debug_value(a.name)
        << ", expiry: " << debug_value(a.expiry)
        << ", max_machines: " << debug_value(a.max_machines)
        << ", max_processes: " << debug_value(a.max_processes)
        << ", max_users: " << debug_value(a.max_users)
        << ", max_cores: " << debug_value(a.max_cores) << ", max_uses: " << debug_value(a.max_uses)
        << ", protected: " << debug_value(a.is_protected)
        << ", suspended: " << debug_value(a.suspended)
        << ", permissions: " << debug_value(a.permissions)
        << ", metadata: " << debug_value(a.metadata) << " }";
    return out.str();
}

}  // namespace api::records
