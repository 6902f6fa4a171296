#pragma once
// The process-wide licensing-service client configuration, behind a reader-writer lock.
// Every request copies it when it starts, so an account switch takes effect with the next request.
// What the service says of itself in its answers is learnt into the copy installed for the account.

#include <cstdint>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "keygen/client_error.hpp"
#include "keygen/token.hpp"

namespace keygen {

/// What a self-hosted service says it is in the "Keygen-Mode" header of its answers. A
/// multiplayer service holds many accounts and finds a request's account only in its path.
enum class ServiceMode { Unstated, Singleplayer, Multiplayer };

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
    /// Learnt from the service's answers; an account's configuration starts with what its service
    /// said earlier in the run (learnt_service_mode), else without it.
    ServiceMode mode = ServiceMode::Unstated;
    /// Which installation a snapshot was taken from (0: none, a configuration made by hand), so
    /// that what an answer teaches reaches only the configuration its request was made with.
    std::uint64_t installation = 0;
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

/// Thread: any. Replaces the whole configuration, as a new installation.
tl::expected<void, ClientError> install_config(ClientConfig config);

/// Thread: any. Records the mode the service stated in an answer to a request made with `used`:
/// for `used`'s address and account (when made for an account) until the program ends, and in the
/// installed configuration when `used` was taken from it; an account installed meanwhile keeps
/// its own mode.
tl::expected<void, ClientError> learn_service_mode(const ClientConfig& used, ServiceMode mode);

/// Thread: any. The mode last learnt for the configuration's address and account in this run,
/// else Unstated.
ServiceMode learnt_service_mode(const ClientConfig& config);

}  // namespace keygen
