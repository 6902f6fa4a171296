#pragma once
// The license module's own request: the installed configuration's address, version and
// credentials, and a classification of its own: every answer outside 200 to 299 is an ApiError
// whose code is the status number, but for the refusal of the account's token, which every module
// reads alike. Thread: any; nothing is kept between calls.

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
/// Any answer from 200 to 299 is the Response, whatever its body; another is classified, and one
/// whose body is not JSON is AnswerNotJson. NoActiveAccount, nothing sent, without an account.
tl::expected<Response, ClientError> send_license_call(std::optional<nlohmann::json> body,
                                                      std::optional<nlohmann::json> query,
                                                      std::vector<std::string> segments,
                                                      Method method);

/// The same, the answer's body read as JSON: empty is null, a body that is not JSON is
/// AnswerNotJson.
tl::expected<nlohmann::json, ClientError> send_license_request(std::optional<nlohmann::json> body,
                                                               std::optional<nlohmann::json> query,
                                                               std::vector<std::string> segments,
                                                               Method method);

}  // namespace keygen
