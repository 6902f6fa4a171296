#pragma once
// The license records: what the page sends (create, update, list options), what it receives
// (LicenseResponse), the flat record read from the service's documents, and the service's
// license-create and license-update documents.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/datetime.hpp"
#include "api/json.hpp"
#include "api/records/result_record.hpp"
#include "api/rpc_error.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"

namespace api::records {

using json = nlohmann::json;
using Strings = std::vector<std::string>;

/// A license as the service holds it, read from one license resource.
struct LicenseRecord {
    std::string id;
    std::optional<std::string> key;
    std::optional<std::string> name;
    std::optional<Instant> expiry;
    std::optional<std::string> status;
    std::optional<std::int32_t> uses;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_users;
    std::optional<bool> is_protected;
    std::optional<bool> suspended;
    std::optional<Strings> permissions;
    std::optional<std::string> policy;
    std::optional<json> metadata;  // unset when the service's map is empty
    std::optional<std::string> account_id;
    std::optional<std::string> product_id;
    std::optional<std::string> group_id;
    std::optional<std::string> owner_id;
};

struct LicenseResponse {
    std::string id;
    std::optional<std::string> key;
    std::optional<std::string> name;
    std::optional<std::string> expiry;
    std::optional<std::string> status;
    std::optional<std::int32_t> uses;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_users;
    std::optional<bool> is_protected;
    std::optional<bool> suspended;
    std::optional<Strings> permissions;
    std::optional<std::string> policy;
    std::optional<json> metadata;
    std::optional<std::string> account_id;
    std::optional<std::string> product_id;
    std::optional<std::string> group_id;
    std::optional<std::string> owner_id;

    static constexpr std::string_view type_name = "LicenseResponse";
    static constexpr bool is_result = true;
    static constexpr auto fields() {
        using R = LicenseResponse;
        return std::make_tuple(
            jsonio::field("id", &R::id), jsonio::field("key", &R::key),
            jsonio::field("name", &R::name), jsonio::field("expiry", &R::expiry),
            jsonio::field("status", &R::status), jsonio::field("uses", &R::uses),
            jsonio::field("max_machines", &R::max_machines),
            jsonio::field("max_cores", &R::max_cores), jsonio::field("max_uses", &R::max_uses),
            jsonio::field("max_processes", &R::max_processes),
            jsonio::field("max_users", &R::max_users), jsonio::field("protected", &R::is_protected),
            jsonio::field("suspended", &R::suspended),
            jsonio::field("permissions", &R::permissions), jsonio::field("policy", &R::policy),
            jsonio::field("metadata", &R::metadata), jsonio::field("account_id", &R::account_id),
            jsonio::field("product_id", &R::product_id), jsonio::field("group_id", &R::group_id),
            jsonio::field("owner_id", &R::owner_id));
    }

    /// The expiry becomes RFC 3339 text in UTC with the numeric offset; the rest moves over.
    static LicenseResponse from_record(LicenseRecord record);
};

struct CreateLicenseRequestDto {
    std::string policy;
    std::optional<std::string> owner;
    std::optional<std::string> group;
    std::optional<std::string> name;
    std::optional<std::string> key;
    std::optional<std::string> expiry;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_users;
    std::optional<bool> is_protected;
    std::optional<bool> suspended;
    std::optional<Strings> permissions;
    std::optional<json> metadata;

    static constexpr std::string_view type_name = "CreateLicenseRequestDto";
    static constexpr auto fields() {
        using R = CreateLicenseRequestDto;
        return std::make_tuple(
            jsonio::field("policy", &R::policy), jsonio::field("owner", &R::owner),
            jsonio::field("group", &R::group), jsonio::field("name", &R::name),
            jsonio::field("key", &R::key), jsonio::field("expiry", &R::expiry),
            jsonio::field("max_machines", &R::max_machines),
            jsonio::field("max_cores", &R::max_cores), jsonio::field("max_uses", &R::max_uses),
            jsonio::field("max_processes", &R::max_processes),
            jsonio::field("max_users", &R::max_users), jsonio::field("protected", &R::is_protected),
            jsonio::field("suspended", &R::suspended),
            jsonio::field("permissions", &R::permissions), jsonio::field("metadata", &R::metadata));
    }
};

struct UpdateLicenseRequestDto {
    std::optional<std::string> name;
    std::optional<std::string> expiry;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_users;
    std::optional<bool> is_protected;
    std::optional<bool> suspended;
    std::optional<Strings> permissions;
    std::optional<json> metadata;

    static constexpr std::string_view type_name = "UpdateLicenseRequestDto";
    static constexpr auto fields() {
        using R = UpdateLicenseRequestDto;
        return std::make_tuple(
            jsonio::field("name", &R::name), jsonio::field("expiry", &R::expiry),
            jsonio::field("max_machines", &R::max_machines),
            jsonio::field("max_cores", &R::max_cores), jsonio::field("max_uses", &R::max_uses),
            jsonio::field("max_processes", &R::max_processes),
            jsonio::field("max_users", &R::max_users), jsonio::field("protected", &R::is_protected),
            jsonio::field("suspended", &R::suspended),
            jsonio::field("permissions", &R::permissions), jsonio::field("metadata", &R::metadata));
    }
};

struct LicenseListOptions {
    std::optional<std::int32_t> limit;
    std::optional<std::int32_t> page_number;
    std::optional<std::int32_t> page_size;
    std::optional<std::string> status;
    std::optional<std::string> product;
    std::optional<std::string> policy;
    std::optional<std::string> owner;
    std::optional<std::string> user;
    /// The id of the last license already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "LicenseListOptions";
    static constexpr auto fields() {
        using R = LicenseListOptions;
        return std::make_tuple(
            jsonio::field("limit", &R::limit), jsonio::field("page_number", &R::page_number),
            jsonio::field("page_size", &R::page_size), jsonio::field("status", &R::status),
            jsonio::field("product", &R::product), jsonio::field("policy", &R::policy),
            jsonio::field("owner", &R::owner), jsonio::field("user", &R::user),
            jsonio::field("cursor", &R::cursor));
    }
};

/// The list query in name order ("limit", "owner", "page[cursor]", "page[number]", "page[size]",
/// "policy", ...); nothing when no member is set. An empty string counts as set.
std::optional<keygen::QueryPairs> license_list_query(
    const std::optional<LicenseListOptions>& options);

/// The attribute values that a create or update sends; unset values are not sent.
struct LicenseAttributesChange {
    std::optional<std::string> name;
    std::optional<std::string> key;
    std::optional<Instant> expiry;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_users;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<bool> is_protected;
    std::optional<bool> suspended;
    std::optional<Strings> permissions;
    std::optional<json> metadata;
};

struct LicenseCreateRequest {
    std::string policy_id;
    std::optional<std::string> owner_id;
    std::optional<std::string> group_id;
    LicenseAttributesChange attributes;
};

/// An update has no key and no relationships; the license id goes into the path.
struct LicenseUpdateRequest {
    LicenseAttributesChange attributes;
};

inline constexpr std::string_view kCreateExpiryError =
    "Invalid datetime format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";
inline constexpr std::string_view kUpdateExpiryError =
    "Invalid expiry date format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";

/// Unset text gives unset; unreadable text gives 400 with the create message.
Result<std::optional<Instant>> parse_optional_rfc3339(const std::optional<std::string>& text);

/// Fails (400, the create message) only on an unreadable expiry.
Result<LicenseCreateRequest> build_license_create_request(CreateLicenseRequestDto dto);

/// Fails (400, the update message) only on an unreadable expiry.
Result<LicenseUpdateRequest> build_license_update_request(UpdateLicenseRequestDto dto);

/// {"data": {"attributes": {...}, "relationships": {"policy": ..., ["owner"], ["group"]},
/// "type": "licenses"}}, the expiry written with "Z".
json license_create_document(const LicenseCreateRequest& request);

/// {"data": {"attributes": {...}, "type": "licenses"}}.
json license_update_document(const LicenseUpdateRequest& request);

/// One line for the debug log: LicenseUpdateRequest { name: Some("x"), expiry: None, ... }.
std::string debug_text(const LicenseUpdateRequest& request);

}  // namespace api::records
