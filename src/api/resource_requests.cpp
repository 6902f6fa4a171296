/*
 * Runs requests that should return no document, and rejects empty ids before a request is built
 * from them.
 */
#include "api/resource_requests.hpp"

#include <string>

namespace api {

Result<Unit> request_no_content(const keygen::Request& request, std::string_view context) {
    auto answer = keygen::request(request);
    if (!answer) return tl::unexpected(map_client_error(std::move(answer.error()), context));
    // A null answer is the success case; a body of {} fails with "expected no content, got a JSON
    // object", mapped under the same context as a failed request.
    if (!answer->is_null()) {
        return tl::unexpected(
            map_client_error(keygen::ClientError::json_error("expected no content, got a JSON " +
                                                             std::string(answer->type_name())),
                             context));
    }
    return Unit{};
}

std::optional<RpcError> empty_id_error(std::string_view id, std::string_view context,
                                       std::string_view what) {
    if (!id.empty()) return std::nullopt;
    return RpcError::bad_request(std::string(context) + ": " + std::string(what) + " is empty");
}

}  // namespace api
