// user.* procedures: input record -> one request to "users" -> UserResponse. Nothing is fetched
// before a change, so an empty id is refused here rather than sent as a request on the collection.

#include "api/records/user.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"
#include "api/map_client_error.hpp"
#include "keygen/client.hpp"
#include "keygen/document.hpp"

namespace api::handlers {

namespace user {

using records::CreateUserRequestDto;
using records::ListUsersFiltersDto;
using records::UpdateUserRequestDto;
using records::UserResponse;

namespace {

constexpr std::string_view kCollection = "users";

/// Nothing is fetched before a change, so an empty id would address the collection itself.
std::optional<RpcError> empty_id_error(std::string_view id, std::string_view context) {
    if (!id.empty()) return std::nullopt;
    return RpcError::bad_request(std::string(context) + ": user id is empty");
}

/// A metadata filter value as the query carries it; containers and null have no text.
tl::expected<std::string, keygen::ClientError> metadata_query_value(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    // nlohmann writes integers in digits and other numbers in their shortest round-trip form,
    // keeping the zero fraction of a whole value.
    if (value.is_number()) return value.dump();
    return tl::unexpected(
        keygen::ClientError::with_text(keygen::ClientErrorKind::UrlEncode, "unsupported value"));
}

tl::expected<keygen::QueryPairs, keygen::ClientError> list_query(const ListUsersFiltersDto& in) {
    keygen::QueryPairs pairs;
    if (in.limit) pairs.emplace_back("limit", std::to_string(*in.limit));
    if (in.page_size) pairs.emplace_back("page[size]", std::to_string(*in.page_size));
    if (in.page_number) pairs.emplace_back("page[number]", std::to_string(*in.page_number));
    if (in.cursor) pairs.emplace_back("page[cursor]", *in.cursor);
    if (in.status) {
        if (auto status = records::parse_user_status(*in.status)) {
            pairs.emplace_back("status", std::string(records::user_status_service_text(*status)));
        }
    }
    if (in.assigned) pairs.emplace_back("assigned", *in.assigned ? "true" : "false");
    if (in.product) pairs.emplace_back("product", *in.product);
    if (in.group) pairs.emplace_back("group", *in.group);
    // A role the host does not know goes as given: the service accepts or refuses it.
    if (in.roles && !in.roles->empty()) {
        for (const auto& role : *in.roles) pairs.emplace_back("roles[]", role);
    } else {
        for (auto role : records::kListedUserRoles) pairs.emplace_back("roles[]", role);
    }
    if (in.metadata) {
        for (const auto& [key, value] : in.metadata->items()) {
            auto text = metadata_query_value(value);
            if (!text) return tl::unexpected(std::move(text.error()));
            pairs.emplace_back("metadata[" + key + "]", std::move(*text));
        }
    }
    return pairs;
}

/// The attributes that creation and update share; unset fields are left out, and a role the host
/// does not know is sent as given, so that the service refuses it rather than another role being
/// created.
json common_attributes(const std::optional<std::string>& email,
                       const std::optional<std::string>& first_name,
                       const std::optional<std::string>& last_name,
                       const std::optional<std::string>& role,
                       const std::optional<json>& metadata) {
    json attributes = json::object();
    if (email) attributes["email"] = *email;
    if (first_name) attributes["firstName"] = *first_name;
    if (last_name) attributes["lastName"] = *last_name;
    if (metadata) attributes["metadata"] = *metadata;
    if (role) attributes["role"] = *role;
    return attributes;
}

Result<UserResponse> user_action(const std::string& id, std::string_view action,
                                 std::string_view context) {
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    keygen::Request request{
        .method = keygen::Method::Post,
        .segments = {std::string(kCollection), id, "actions", std::string(action)},
        .body = json{{"meta", json::object()}}};
    return request_one(request, &UserResponse::from_resource, context);
}

}  // namespace

Result<std::vector<UserResponse>> list_users(const AppContext&,
                                             std::optional<ListUsersFiltersDto> filters) {
    constexpr std::string_view context = "Failed to fetch users";
    auto query = list_query(filters.value_or(ListUsersFiltersDto{}));
    if (!query) return tl::unexpected(map_client_error(std::move(query.error()), context));
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection)},
                            .query = std::move(*query)};
    return request_list(request, &UserResponse::from_resource, context);
}

Result<UserResponse> get_user(const AppContext&, std::string id) {
    constexpr std::string_view context = "Failed to fetch user";
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    keygen::Request request{.method = keygen::Method::Get,
                            .segments = {std::string(kCollection), std::move(id)}};
    return request_one(request, &UserResponse::from_resource, context);
}

Result<UserResponse> create_user(const AppContext&, CreateUserRequestDto in) {
    json attributes =
        common_attributes(in.email, in.first_name, in.last_name, in.role, in.metadata);
    if (in.permissions) attributes["permissions"] = *in.permissions;
    keygen::Request request{.method = keygen::Method::Post,
                            .segments = {std::string(kCollection)},
                            .body = keygen::resource_document(kCollection, std::move(attributes))};
    return request_one(request, &UserResponse::from_resource, "Failed to create user");
}

Result<UserResponse> update_user(const AppContext&, std::string id, UpdateUserRequestDto in) {
    constexpr std::string_view context = "Failed to update user";
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    json document = keygen::resource_document(
        kCollection,
        common_attributes(in.email, in.first_name, in.last_name, in.role, in.metadata));
    document["data"]["id"] = id;
    keygen::Request request{.method = keygen::Method::Patch,
                            .segments = {std::string(kCollection), std::move(id)},
                            .body = std::move(document)};
    return request_one(request, &UserResponse::from_resource, context);
}

Result<Unit> delete_user(const AppContext&, std::string id) {
    constexpr std::string_view context = "Failed to delete user";
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    return delete_resource_without_content(kCollection, std::move(id), context);
}

Result<UserResponse> ban_user(const AppContext&, std::string id) {
    return user_action(id, "ban", "Failed to ban user");
}

Result<UserResponse> unban_user(const AppContext&, std::string id) {
    return user_action(id, "unban", "Failed to unban user");
}

}  // namespace user

RpcRouter user_router() {
    RpcRouter r;
    r.query<OptionalRecord<user::ListUsersFiltersDto>>("list_users", &user::list_users);
    r.query<std::string>("get_user", &user::get_user);
    r.mutation<user::CreateUserRequestDto>("create_user", &user::create_user);
    r.mutation<IdAndRecord<user::UpdateUserRequestDto>>("update_user", &user::update_user);
    r.mutation<std::string>("delete_user", &user::delete_user);
    r.mutation<std::string>("ban_user", &user::ban_user);
    r.mutation<std::string>("unban_user", &user::unban_user);
    return r;
}

}  // namespace api::handlers
