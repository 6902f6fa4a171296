#pragma once
// The one mapping from a licensing-service client error to a procedure error.

#include <string_view>

#include "api/rpc_error.hpp"
#include "keygen/client_error.hpp"

namespace api {

/// The handler's fixed context text, ": ", then the detail. The code follows the kind's class in
/// keygen/fault_table.hpp: 404 for a missing record, 401 for missing credentials, 400 for a
/// refused request, 500 for any other fault.
RpcError map_client_error(keygen::ClientError error, std::string_view context);

/// The detail text that follows the context: the kind's operator text; a rate-limit refusal says
/// when the service allows the next request, where the service said so.
std::string describe_client_error(const keygen::ClientError& error);

}  // namespace api
