/*
 * Carries out the service calls that do not depend on a record type: finding a resource's id,
 * sending a request for its effect alone, and deleting. Client errors are turned into procedure
 * errors here, under the context text the caller passes. The deletions differ in what they accept:
 * delete_resource judges by status first and looks at the body only outside 2xx, while
 * delete_resource_without_content judges by the answer's JSON value.
 */
#include "api/handlers/resource_calls.hpp"

#include "api/records/resource.hpp"
#include "json/json_document.hpp"

namespace api::handlers {
namespace {

keygen::Request deletion(std::string_view collection, std::string id) {
    return {.method = keygen::Method::Delete, .segments = {std::string(collection), std::move(id)}};
}

}  // namespace

Result<std::string> find_resource_id(std::string_view collection, std::string id,
                                     std::string_view context) {
    // The answer is read as a bare resource, and only its id is kept. No policy is passed, so this
    // fetch runs under the default one even for a collection that has its own.
    auto found = request_one(
        {.method = keygen::Method::Get, .segments = {std::string(collection), std::move(id)}},
        records::kResourceDocuments, context);
    if (!found) return tl::unexpected(std::move(found.error()));
    return std::move(found->id);
}

Result<Unit> request_ignoring_answer(const keygen::Request& request, std::string_view context) {
    auto answer = keygen::request(request);
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    return Unit{};
}

Result<Unit> delete_resource(const keygen::Request& request, std::string_view context,
                             keygen::SendPolicy policy) {
    // Uses send rather than request because the raw status and body are needed for the checks
    // below.
    auto deleted = keygen::send(request, policy);
    if (!deleted) return tl::unexpected(map_client_error(std::move(deleted.error()), context));
    if (deleted->status >= 200 && deleted->status <= 299) return Unit{};
    // Any other status (redirects are not followed) must at least say "nothing".
    auto body = jsonio::JsonDocument::parse(deleted->body);
    // A body that does not parse is refused just like one holding a value. If send lets a 302
    // through, the text null counts as success, but {} gives "expected no content, got status
    // 302".
    if (!body || !body->root().is_null())
        return tl::unexpected(
            map_client_error(keygen::ClientError::json_error("expected no content, got status " +
                                                             std::to_string(deleted->status)),
                             context));
    return Unit{};
}

Result<Unit> delete_resource(std::string_view collection, std::string id,
                             std::string_view context) {
    return delete_resource(deletion(collection, std::move(id)), context);
}

Result<Unit> delete_resource_without_content(std::string_view collection, std::string id,
                                             std::string_view context) {
    auto answer = keygen::request(deletion(collection, std::move(id)));
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    // The service has already answered the DELETE at this point, so this error speaks about the
    // form of the answer and does not show that the resource still exists.
    if (!answer->is_null()) {
        return tl::unexpected(
            map_client_error(keygen::ClientError::json_error("expected no content, got a JSON " +
                                                             std::string(answer->type_name())),
                             context));
    }
    return Unit{};
}

}  // namespace api::handlers
