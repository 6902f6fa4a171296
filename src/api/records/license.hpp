#pragma once
// The license records: what the page sends (create, update, list options), what it receives
// (LicenseResponse, read from the service's documents), and the service's license-create and
// license-update documents.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/datetime.hpp"
#include "api/json.hpp"
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/rpc_error.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"

namespace api::records {

struct LicenseFields;

using json = nlohmann::json;
using Strings = std::vector<std::string>;

struct LicenseResponse : Described<LicenseResponse, Slot::Result, LicenseFields> {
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
    std::optional<json> metadata;  // unset when the service's map is empty
    std::optional<std::string> account_id;
    std::optional<std::string> product_id;
    std::optional<std::string> group_id;
    std::optional<std::string> owner_id;

    static constexpr std::string_view type_name = "LicenseResponse";
    static constexpr bool is_result = true;
};

/// The members create and update share, each optional.
struct LicenseSettings {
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
};

struct CreateLicenseRequestDto : LicenseSettings,
                                 Described<CreateLicenseRequestDto, Slot::Create, LicenseFields> {
    std::string policy;
    std::optional<std::string> owner;
    std::optional<std::string> group;
    std::optional<std::string> key;

    static constexpr std::string_view type_name = "CreateLicenseRequestDto";
};

struct UpdateLicenseRequestDto : LicenseSettings,
                                 Described<UpdateLicenseRequestDto, Slot::Update, LicenseFields> {
    static constexpr std::string_view type_name = "UpdateLicenseRequestDto";
};

/// The status words the service documents, each kept as sent.
extern const Vocabulary kLicenseStatusTexts;

/// An expiry the interface sends (checked before) as the service is sent it, with "Z".
std::optional<std::string> zulu_expiry(std::string_view text);

/// Every license field: the interface's member, the service's attribute or relationship, and
/// which records carry it. The create input names its relationships first and its name before
/// its key, the result the other way: those fields stand at both places, once for each.
struct LicenseFields {
    static constexpr ResourceShape shape{
        .collection = "licenses",
        .log_target = "quorlan_lib::api::handlers::license",
        .noun = "license",
        .names = {"LicenseResponseEnvelope", "LicenseListEnvelope", "LicenseData",
                  "LicenseAttributes", "LicenseRelationships"},
        .attributes = ResourceShape::Member::Required,
        .relationships = ResourceShape::Member::Optional};
    static constexpr auto list = [] {
        using R = LicenseResponse;
        using C = CreateLicenseRequestDto;
        using S = LicenseSettings;
        return std::make_tuple(
            relationship("policy", "policy", "policies").in_create(&C::policy),
            relationship("owner", "owner", "users").in_create(&C::owner),
            relationship("group", "group", "groups").in_create(&C::group),
            resource_id().in_result(&R::id), attribute("key", "key").in_result(&R::key),
            attribute("name", "name").in_result(&R::name).in_inputs(&S::name),
            attribute("key", "key").in_create(&C::key),
            attribute("expiry", "expiry")
                .in_result(&R::expiry)
                .in_inputs(&S::expiry)
                .read(ReadAs::UtcDatetime)
                .written(&zulu_expiry),
            attribute("status", "status").in_result(&R::status).known(&kLicenseStatusTexts),
            attribute("uses", "uses").in_result(&R::uses),
            attribute("max_machines", "maxMachines")
                .in_result(&R::max_machines)
                .in_inputs(&S::max_machines),
            attribute("max_cores", "maxCores").in_result(&R::max_cores).in_inputs(&S::max_cores),
            attribute("max_uses", "maxUses").in_result(&R::max_uses).in_inputs(&S::max_uses),
            attribute("max_processes", "maxProcesses")
                .in_result(&R::max_processes)
                .in_inputs(&S::max_processes),
            attribute("max_users", "maxUsers").in_result(&R::max_users).in_inputs(&S::max_users),
            attribute("protected", "protected")
                .in_result(&R::is_protected)
                .in_inputs(&S::is_protected),
            attribute("suspended", "suspended").in_result(&R::suspended).in_inputs(&S::suspended),
            attribute("permissions", "permissions")
                .in_result(&R::permissions)
                .in_inputs(&S::permissions),
            relationship("policy", "policy").in_result(&R::policy),
            attribute("metadata", "metadata")
                .in_result(&R::metadata)
                .in_inputs(&S::metadata)
                .read(ReadAs::NonEmptyMap),
            relationship("account_id", "account").in_result(&R::account_id),
            relationship("product_id", "product").in_result(&R::product_id),
            relationship("group_id", "group").in_result(&R::group_id),
            relationship("owner_id", "owner").in_result(&R::owner_id));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a license that does not
/// fit is a JsonError naming it and the field, and is left out of a list; a status word outside
/// the host's table is kept as sent and logged at Warn.
extern const DocumentReader<LicenseResponse> kLicenseDocuments;

struct LicenseListFields;

struct LicenseListOptions : DescribedList<LicenseListOptions, LicenseListFields> {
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
};

/// The list query in name order ("limit", "owner", "page[cursor]", "page[number]", "page[size]",
/// "policy", ...); nothing when no member is set. An empty string counts as set.
struct LicenseListFields {
    static constexpr PagingOrder order = PagingOrder::ByName;
    static constexpr Unasked unasked = Unasked::NoQueryWhenEmpty;
    static constexpr auto list = [] {
        using R = LicenseListOptions;
        return std::make_tuple(
            paging_member("limit", &R::limit), paging_member("page_number", &R::page_number),
            paging_member("page_size", &R::page_size), filter("status", "status", &R::status),
            filter("product", "product", &R::product), filter("policy", "policy", &R::policy),
            filter("owner", "owner", &R::owner), filter("user", "user", &R::user),
            paging_member("cursor", &R::cursor));
    }();
};

inline constexpr std::string_view kCreateExpiryError =
    "Invalid datetime format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";
inline constexpr std::string_view kUpdateExpiryError =
    "Invalid expiry date format. Use RFC3339 format (e.g., '2025-12-31T23:59:59Z')";

/// {"data": {"attributes": {...}, "relationships": {"policy": ..., ["owner"], ["group"]},
/// "type": "licenses"}}, the expiry written with "Z"; 400 with the create message for an
/// unreadable expiry.
Result<json> license_create_document(const CreateLicenseRequestDto& in);

/// {"data": {"attributes": {...}, "type": "licenses"}}; 400 with the update message for an
/// unreadable expiry.
Result<json> license_update_document(const UpdateLicenseRequestDto& in);

/// One line for the debug log of an update whose expiry reads:
/// LicenseUpdateRequest { name: Some("x"), expiry: None, ... }.
std::string debug_text(const UpdateLicenseRequestDto& in);

}  // namespace api::records
