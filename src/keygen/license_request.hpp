#pragma once
// The license module's own request: the installed configuration's address, version and
// credentials, and no classification of its own: every answer outside 200 to 299 is an ApiError
// whose code is the status number. Thread: any; nothing is kept between calls.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace keygen {

/// Headers in this order: Accept, Keygen-Version, Content-Type (only with a body),
/// Keygen-Environment, User-Agent, Authorization (only "Bearer " + token).
/// body: sent as compact JSON when given. query: a JSON object whose members become the query
/// pairs in member order (null or an empty array give an empty query). segments: each exactly
/// one path segment, an empty id included.
/// The answer's body as JSON: empty is null, text that is not JSON becomes a JSON string.
tl::expected<nlohmann::json, ClientError> send_license_request(std::optional<nlohmann::json> body,
                                                               std::optional<nlohmann::json> query,
                                                               std::vector<std::string> segments,
                                                               Method method);

/// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string lossy_utf8(const std::string& bytes);

}  // namespace keygen
