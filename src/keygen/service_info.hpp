#pragma once
// The service-information request: GET "ping" under the request conventions, and what its
// answer reveals. Thread: any; blocks for the request.

#include <map>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "keygen/client_error.hpp"

namespace keygen {

struct ServiceInfo {
    /// "date", else "x-timestamp".
    std::optional<std::string> timestamp;
    /// "keygen-version", else "x-api-version", else "api-version".
    std::optional<std::string> api_version;
    /// The body as text, without surrounding white space.
    std::optional<std::string> message;
    /// Every header whose value is tabs and visible ASCII; for a repeated name the last value.
    std::map<std::string, std::string> headers;
};

/// Which API version a ping asks for. The service answers in the version asked for, so only a
/// ping that asks for none learns the account's own version.
enum class PingVersion { Configured, AccountOwn };

/// Pings the service with the installed configuration. Error answers are classified as every
/// request's; any other status is read as the answer.
tl::expected<ServiceInfo, ClientError> ping_service(PingVersion version = PingVersion::Configured);

/// Whether the reported version is at least 1.8, compared by numeric components ("1.10" is
/// newer than "1.8"); true when the service reports none.
bool supports_version_1_8(const ServiceInfo& info);

}  // namespace keygen
