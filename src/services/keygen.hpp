#pragma once
// Installs an account's credentials as the licensing-service client's process-wide
// configuration, or puts the client's default back.
// Thread: any; callers (the account registry) serialise the calls.

#include <tl/expected.hpp>

#include "keygen/client_error.hpp"
#include "keygen/config.hpp"
#include "services/account_config.hpp"

namespace services {

class KeygenService {
  public:
    /// The configuration an account gets, at the base address its domain stands for
    /// (`api_url_of`).
    static keygen::ClientConfig config_for(const AccountConfig& account);

    /// Writes the new configuration (token shown only as present or absent) to standard output,
    /// installs it with the service mode learnt for the account earlier in this run, and logs
    /// Info. Fails only when the configuration lock is unusable.
    tl::expected<void, keygen::ClientError> configure(const AccountConfig& account) const;

    /// Installs the client's default configuration.
    tl::expected<void, keygen::ClientError> clear() const;
};

/// One line naming every configured field in order (not what the client learns from the service's
/// answers); the token appears only as whether it is set, the address as shown_address() gives it.
std::string describe_config(const keygen::ClientConfig& config);

}  // namespace services
