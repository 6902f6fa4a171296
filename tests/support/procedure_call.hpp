#pragma once
// Runs one procedure of a router the way the transport does: resolver, then the pending handler,
// and points the licensing-service client at a loopback server.

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "api/router.hpp"
#include "keygen/config.hpp"

namespace test_support {

struct ProcedureAnswer {
    bool ok = false;
    nlohmann::json data;     // the result when ok
    std::size_t unread = 0;  // of a list: the service's records left out
    int code = 0;            // the error's code otherwise
    std::string message;
};

/// Calls the procedure key of that kind with input. A key that is not registered fails the test
/// and answers code 404.
ProcedureAnswer call_procedure(const api::RpcRouter& router, api::RpcProcedureKind kind,
                               std::string_view key, const nlohmann::json& input);

/// The records of a list result by their "id", for lists whose order is the service's.
std::map<std::string, nlohmann::json> records_by_id(const nlohmann::json& records);

// What point_client_at installs.
inline constexpr const char* kTestToken = "test-token";
inline constexpr const char* kTestUserAgent = "Quorlan/1.0.0";

/// The configuration point_client_at installs, for tests that change one field of it.
keygen::ClientConfig config_for(const std::string& base_url);

/// Installs a client configuration for base_url (a loopback address) with an account and a token.
void point_client_at(const std::string& base_url);

}  // namespace test_support
