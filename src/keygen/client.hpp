#pragma once
// The licensing-service client: a request is a value, an answer is a value. It knows no resource.
// Thread: any; each request builds its own HTTP handle from a snapshot of the configuration.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "keygen/client_error.hpp"
#include "keygen/config.hpp"

namespace keygen {

enum class Method { Get, Post, Put, Patch, Delete };

/// "GET", "POST", "PUT", "PATCH" or "DELETE".
std::string_view method_name(Method method);

/// Query pairs in the order they are sent, before form encoding.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

struct Request {
    Method method = Method::Get;
    /// Each element becomes exactly one path segment, percent-encoded ("/", "?", "#", "%" and
    /// dot segments included), so an id never changes which endpoint is called.
    std::vector<std::string> segments{};
    /// GET parameters: sent form-encoded as the query, also when empty ("?" alone).
    std::optional<QueryPairs> query{};
    /// Other methods' parameters: sent as a compact JSON body.
    std::optional<nlohmann::json> body{};
    /// false: no "Keygen-Version" header, so the service answers in the account's own version.
    bool ask_api_version = true;
};

/// Header names compared case-insensitively.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using Headers = std::multimap<std::string, std::string, CaseInsensitiveLess>;

struct Response {
    long status = 0;
    Headers headers;
    std::string body;
};

/// Builds the URL and headers from the configuration and sends. Never throws for network faults:
/// UrlParse, InvalidUrl, InvalidHeader, UrlEncode, HttpClient or UnexpectedError. Any status is a
/// Response. Redirects are not followed.
tl::expected<Response, ClientError> send_raw(const ClientConfig& config, const Request& request);

/// Classifies an error answer (status 400 to 599) into its ClientError.
ClientError classify_error_answer(const Response& response);

/// TokenInvalid {code, detail} for the service's refusal of the account's API token: status 401
/// with the first error's code TOKEN_INVALID, TOKEN_MISSING or TOKEN_FORMAT_INVALID. Every
/// module's requests read it so.
std::optional<ClientError> token_refusal(long status, const nlohmann::json& body);

/// AnswerNotJson for an answer whose body is empty or does not parse: names the status and the
/// content type, never the body ("not valid JSON" when the content type says JSON, as for a cut
/// answer).
ClientError answer_not_json(const Response& response);

/// A request with a snapshot of the installed configuration (NoActiveAccount, nothing sent,
/// without an account): error answers are classified, a 204 gives null, any other success must
/// be JSON (else AnswerNotJson).
tl::expected<nlohmann::json, ClientError> request(const Request& request);

/// The same with an explicit configuration (tests, and the license helper's shared steps).
tl::expected<nlohmann::json, ClientError> request_with(const ClientConfig& config,
                                                       const Request& request);

}  // namespace keygen
