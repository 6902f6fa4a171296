#pragma once
// The process-wide licensing-service client configuration, behind a reader-writer lock.
// Every request copies it when it starts, so an account switch takes effect with the next request.

#include <cstdint>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "keygen/client_error.hpp"
#include "keygen/token.hpp"

namespace keygen {

struct ClientConfig {
    std::string api_url;
    std::string api_version = "1.7";
    std::string api_prefix = "v1";
    std::string account;
    std::optional<std::string> environment;
    std::optional<std::string> user_agent;
    std::string product;
    std::string package;
    std::optional<std::string> license_key;
    std::optional<std::string> public_key;
    std::optional<std::string> platform;
    std::optional<std::int64_t> max_clock_drift = 5;
    std::optional<bool> verify_keygen_signature = true;
    std::optional<Token> token;
    /// Set only in a configuration made for an account; the client's default has none, and
    /// requests send nothing under it.
    bool for_account = false;
};

/// The service's public API base address (a build setting: https, no path).
const std::string& public_api_url();

/// The client's own defaults: the public address, no account, no credentials.
ClientConfig default_config();

/// Thread: any. A copy of the installed configuration.
tl::expected<ClientConfig, ClientError> config_snapshot();

/// Thread: any. The copy a request to the service works with: NoActiveAccount (send nothing)
/// when the installed configuration is not one made for an account.
tl::expected<ClientConfig, ClientError> request_config();

/// Thread: any. Replaces the whole configuration.
tl::expected<void, ClientError> install_config(ClientConfig config);

}  // namespace keygen
