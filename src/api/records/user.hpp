#pragma once
// The user records: the procedures' inputs, the result record, the role and state vocabularies,
// the reading of the service's user resource and the user requests' query and documents.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <vector>

#include "api/json.hpp"
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct UserFields;

struct CreateUserRequestDto : Described<CreateUserRequestDto, Slot::Create, UserFields> {
    std::string email;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> role;
    std::optional<std::vector<std::string>> permissions;
    std::optional<nlohmann::json> metadata;

    static constexpr std::string_view type_name = "CreateUserRequestDto";
};

/// No permissions: they cannot be changed by an update.
struct UpdateUserRequestDto : Described<UpdateUserRequestDto, Slot::Update, UserFields> {
    std::optional<std::string> email;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> role;
    std::optional<nlohmann::json> metadata;

    static constexpr std::string_view type_name = "UpdateUserRequestDto";
};

struct ListUsersFields;

struct ListUsersFiltersDto : DescribedList<ListUsersFiltersDto, ListUsersFields> {
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<std::uint32_t> page_number;
    std::optional<std::string> status;
    std::optional<bool> assigned;
    std::optional<std::string> product;
    std::optional<std::string> group;
    std::optional<std::vector<std::string>> roles;
    std::optional<nlohmann::json> metadata;
    /// The id of the last user already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "ListUsersFiltersDto";
};

enum class UserRole {
    Admin,
    Developer,
    Environment,
    Product,
    License,
    SalesAgent,
    SupportAgent,
    ReadOnly,
    User
};

/// What a user list asks for when the caller names no role: every role the service lists users
/// of, since without "roles[]" it lists only "user".
inline constexpr std::array<std::string_view, 6> kListedUserRoles = {
    "admin", "developer", "sales-agent", "support-agent", "read-only", "user"};

/// Exact, case-sensitive match of the nine role texts; anything else gives nothing.
std::optional<UserRole> parse_user_role(std::string_view text);

enum class UserStatus { Active, Inactive, Banned };

/// "active", "inactive" or "banned", exactly; anything else gives nothing.
std::optional<UserStatus> parse_user_status(std::string_view text);
/// "ACTIVE", "INACTIVE" or "BANNED": the service's text.
std::string_view user_status_service_text(UserStatus status);

struct UserResponse : Described<UserResponse, Slot::Result, UserFields> {
    std::string id;
    std::string email;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> full_name;
    std::string status;
    std::string role;
    std::optional<std::vector<std::string>> permissions;
    std::optional<nlohmann::json> metadata;
    std::string created;
    std::string updated;

    static constexpr bool is_result = true;
    static constexpr std::string_view type_name = "UserResponse";
};

/// Roles read the same on both sides and a role the host does not know is sent as given, so that
/// the service refuses it rather than another role being created; states are read only.
extern const Vocabulary kUserRoleTexts;
extern const Vocabulary kUserStatusTexts;

/// Every user field: the interface's member, the service's attribute, and which records carry it.
/// Unset members are left out of the documents; a role the host does not know is sent as given,
/// so that the service refuses it rather than another role being created.
struct UserFields {
    static constexpr ResourceShape shape{
        .collection = "users",
        .log_target = "quorlan_lib::api::handlers::user",
        .noun = "user",
        .names = {"UserDocument", "UserListDocument", "UserData", "UserAttributes"}};
    static constexpr auto list = [] {
        using R = UserResponse;
        using C = CreateUserRequestDto;
        using U = UpdateUserRequestDto;
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("email", "email")
                .in_result(&R::email)
                .in_create(&C::email)
                .in_update(&U::email),
            attribute("first_name", "firstName")
                .in_result(&R::first_name)
                .in_create(&C::first_name)
                .in_update(&U::first_name),
            attribute("last_name", "lastName")
                .in_result(&R::last_name)
                .in_create(&C::last_name)
                .in_update(&U::last_name),
            attribute("full_name", "fullName").in_result(&R::full_name),
            attribute("status", "status").in_result(&R::status).known(&kUserStatusTexts),
            attribute("role", "role")
                .in_result(&R::role)
                .in_create(&C::role)
                .in_update(&U::role)
                .known(&kUserRoleTexts),
            attribute("permissions", "permissions")
                .in_result(&R::permissions)
                .in_create(&C::permissions),
            attribute("metadata", "metadata")
                .in_result(&R::metadata)
                .in_create(&C::metadata)
                .in_update(&U::metadata),
            attribute("created", "created").in_result(&R::created),
            attribute("updated", "updated").in_result(&R::updated));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a role or state outside the
/// tables is passed on as sent (and logged); a missing required attribute or a wrongly typed one
/// is the client's JSON error. The timestamps are passed on as the service wrote them.
extern const DocumentReader<UserResponse> kUserDocuments;

/// "status" when it is a known state, as the service writes it; nothing otherwise.
std::optional<keygen::ClientError> write_user_status(keygen::QueryPairs& query,
                                                     std::string_view name,
                                                     const std::optional<std::string>& status);
/// One "roles[]" per role: every listed role when none is named, a role the host does not know as
/// given.
std::optional<keygen::ClientError> write_user_roles(
    keygen::QueryPairs& query, std::string_view name,
    const std::optional<std::vector<std::string>>& roles);
/// One "metadata[key]" per entry, its value as text; UrlEncode for a value that is null or a
/// container.
std::optional<keygen::ClientError> write_metadata_texts(
    keygen::QueryPairs& query, std::string_view name,
    const std::optional<nlohmann::json>& metadata);

/// The list query: the paging members, then the filters in the table's order; no input reads as
/// one that sets nothing, so every listed role is asked for.
struct ListUsersFields {
    static constexpr PagingOrder order = PagingOrder::SizeFirst;
    static constexpr Unasked unasked = Unasked::InputDefaults;
    static constexpr auto list = [] {
        using R = ListUsersFiltersDto;
        return std::tuple_cat(
            size_first_paging_members<R>(),
            std::make_tuple(
                filter("status", "status", &R::status).written(&write_user_status),
                filter("assigned", "assigned", &R::assigned),
                filter("product", "product", &R::product), filter("group", "group", &R::group),
                filter("roles", "roles[]", &R::roles).written(&write_user_roles),
                filter("metadata", "metadata", &R::metadata).written(&write_metadata_texts),
                paging_member("cursor", &R::cursor)));
    }();
};

/// The update document, which also carries the id; unset members are left out. (The create
/// document is document_of()'s, as every resource's.)
nlohmann::json user_update_document(const std::string& id, const UpdateUserRequestDto& in);

}  // namespace api::records
