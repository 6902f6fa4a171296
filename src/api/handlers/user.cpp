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

namespace api::handlers {

namespace user {

using records::CreateUserRequestDto;
using records::ListUsersFiltersDto;
using records::UpdateUserRequestDto;
using records::UserResponse;

namespace {

// Used both by kUsers and by the requests built by hand below, so all of them address the same
// collection.
constexpr std::string_view kCollection = "users";

// Serves list, get and create. Update, ban and unban build their own request and read the reply
// with the same kUserDocuments.
const CollectionCalls<UserResponse> kUsers{kCollection, records::kUserDocuments, "user", "users"};

/// Nothing is fetched before a change, so an empty id would address the collection itself.
std::optional<RpcError> empty_id_error(std::string_view id, std::string_view context) {
    // The sense is inverted: an empty optional means go on, a filled one is the refusal to return.
    // For a ban the text is "Failed to ban user: user id is empty".
    if (!id.empty()) return std::nullopt;
    return RpcError::bad_request(std::string(context) + ": user id is empty");
}

// Shared by ban and unban, which differ only in the last path segment and the error context. Id
// "42" with "ban" posts to users/42/actions/ban, with {"meta": {}} as the body.
Result<UserResponse> user_action(const std::string& id, std::string_view action,
                                 std::string_view context) {
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    keygen::Request request{
        .method = keygen::Method::Post,
        .segments = {std::string(kCollection), id, "actions", std::string(action)},
        .body = json{{"meta", json::object()}}};
    return request_one(request, records::kUserDocuments, context);
}

}  // namespace

Result<ListResult<UserResponse>> list_users(const AppContext&,
                                            std::optional<ListUsersFiltersDto> filters) {
    return kUsers.list_of(filters);
}

Result<UserResponse> get_user(const AppContext&, std::string id) {
    // The check must come before the move on the next line, which gives the id away.
    if (auto refused = empty_id_error(id, "Failed to fetch user")) return tl::unexpected(*refused);
    return kUsers.get(std::move(id));
}

Result<UserResponse> create_user(const AppContext&, CreateUserRequestDto in) {
    return kUsers.create(records::document_of(in));
}

// The id is needed twice, in the path and in the document, so it is copied into the segments.
// Moving it there would leave the document to be built from a moved-from string, because
// initializers run in order.
Result<UserResponse> update_user(const AppContext&, std::string id, UpdateUserRequestDto in) {
    constexpr std::string_view context = "Failed to update user";
    if (auto refused = empty_id_error(id, context)) return tl::unexpected(*refused);
    keygen::Request request{.method = keygen::Method::Patch,
                            .segments = {std::string(kCollection), id},
                            .body = records::user_update_document(id, in)};
    return request_one(request, records::kUserDocuments, context);
}

// Answers with Unit, as there is no user record left to return.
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

// OptionalRecord lets list_users be called without filters, and IdAndRecord supplies the two
// separate arguments update_user takes. The remaining procedures take a bare id, except
// create_user, which takes its record.
RpcRouter user_router() {
    RpcRouter r;
    r.query<jsonio::OptionalRecord<user::ListUsersFiltersDto>>("list_users", &user::list_users);
    r.query<std::string>("get_user", &user::get_user);
    r.mutation<user::CreateUserRequestDto>("create_user", &user::create_user);
    r.mutation<jsonio::IdAndRecord<user::UpdateUserRequestDto>>("update_user", &user::update_user);
    r.mutation<std::string>("delete_user", &user::delete_user);
    r.mutation<std::string>("ban_user", &user::ban_user);
    r.mutation<std::string>("unban_user", &user::unban_user);
    return r;
}

}  // namespace api::handlers
