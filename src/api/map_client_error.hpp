#pragma once
// The one mapping from a licensing-service client error to a procedure error.

#include <string_view>

#include "api/rpc_error.hpp"
#include "keygen/client_error.hpp"

namespace api {

/// The handler's fixed context text, ": ", then the detail. 404 for NotFound, 401 for
/// TokenInvalid and NoActiveAccount, 400 for ApiError, 500 for every other kind. A rate-limit
/// refusal says when the service allows the next request, where the service said so.
RpcError map_client_error(keygen::ClientError error, std::string_view context);

/// The detail text that follows the context.
std::string describe_client_error(const keygen::ClientError& error);

}  // namespace api
