#include "api/handlers/resource_calls.hpp"

namespace api::handlers {

Result<std::string> find_resource_id(std::string_view collection, std::string id,
                                     std::string_view context) {
    auto found =
        keygen::request(
            {.method = keygen::Method::Get, .segments = {std::string(collection), std::move(id)}})
            .and_then([](const keygen::json& document) { return keygen::read_resource(document); });
    if (!found) return tl::unexpected(map_client_error(std::move(found.error()), context));
    return std::move(found->id);
}

Result<Unit> delete_resource(std::string_view collection, std::string id,
                             std::string_view context) {
    auto deleted = keygen::request_config().and_then([&](const keygen::ClientConfig& config) {
        return keygen::send_raw(config, {.method = keygen::Method::Delete,
                                         .segments = {std::string(collection), std::move(id)}});
    });
    if (!deleted) return tl::unexpected(map_client_error(std::move(deleted.error()), context));
    if (deleted->status >= 400 && deleted->status <= 599)
        return tl::unexpected(map_client_error(keygen::classify_error_answer(*deleted), context));
    if (deleted->status >= 200 && deleted->status <= 299) return Unit{};
    // Any other status (redirects are not followed) must at least say "nothing".
    auto body = keygen::json::parse(deleted->body, nullptr, false);
    if (body.is_discarded() || !body.is_null())
        return tl::unexpected(
            map_client_error(keygen::ClientError::json_error("expected no content, got status " +
                                                             std::to_string(deleted->status)),
                             context));
    return Unit{};
}

Result<Unit> delete_resource_without_content(std::string_view collection, std::string id,
                                             std::string_view context) {
    auto answer = keygen::request(
        {.method = keygen::Method::Delete, .segments = {std::string(collection), std::move(id)}});
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    if (!answer->is_null()) {
        return tl::unexpected(
            map_client_error(keygen::ClientError::json_error("expected no content, got a JSON " +
                                                             std::string(answer->type_name())),
                             context));
    }
    return Unit{};
}

}  // namespace api::handlers
