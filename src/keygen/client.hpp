#pragma once
// The licensing-service client: a request is a value, an answer is a value. It knows no resource.
// Thread: any; each request is built from its own snapshot of the configuration.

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
    /// Other methods' parameters: sent as a compact JSON body. (The license module's policy
    /// sends query and body with any method.)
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

/// How one module's requests are written and their answers read. Every module follows the
/// service's conventions but the license module, whose requests and classification were fixed
/// apart from the others'; the policy carries only that difference, on the one send path.
struct SendPolicy {
    enum class Form {
        /// Accept, Content-Type (with parameters), User-Agent, Keygen-Environment, Keygen-Version,
        /// Authorization ("Bearer " + token, else "License " + key); a GET sends its query, any
        /// other method its body.
        Service,
        /// Accept, Keygen-Version, Content-Type (only with a body), Keygen-Environment,
        /// User-Agent, Authorization (only "Bearer " + token); query and body sent as given.
        LicenseModule,
    };
    enum class Answers {
        /// A status from 400 to 499 is classified by the first error's code, one from 500 to 599
        /// is ServerError, a 3xx with a Location is Redirected; a 204 is null and any other body
        /// must be JSON.
        ByErrorCode,
        /// Any status outside 200 to 299 is an ApiError whose code is the status number (with
        /// its reason phrase for a server error, which reads as ByErrorCode's ServerError; the
        /// token refusal aside); an empty body is null and any other must be JSON.
        ByStatus,
    };
    Form form = Form::Service;
    Answers answers = Answers::ByErrorCode;
};

inline constexpr SendPolicy kServicePolicy{};
inline constexpr SendPolicy kLicensePolicy{.form = SendPolicy::Form::LicenseModule,
                                           .answers = SendPolicy::Answers::ByStatus};

/// Builds the URL and headers from the configuration and sends. Never throws for network faults:
/// UrlParse, InvalidUrl, InvalidHeader, UrlEncode, HttpClient or UnexpectedError. Any status is a
/// Response. Redirects are not followed.
tl::expected<Response, ClientError> send_raw(const ClientConfig& config, const Request& request,
                                             SendPolicy policy = kServicePolicy);

/// Classifies an error answer (status 400 to 599) into its ClientError by the fault table.
ClientError classify_error_answer(const Response& response);

/// AnswerNotJson for an answer whose body is empty or does not parse: names the status and the
/// content type, never the body ("not valid JSON" when the content type says JSON, as for a cut
/// answer; "not UTF-8 text" when one that names JSON or no type holds other bytes).
ClientError answer_not_json(const Response& response);

/// The one send path: sends, then classifies under the policy. A Response is an answer the policy
/// does not count as an error, whatever its body. A "Keygen-Mode" the answer states is learnt into
/// the installed configuration the request came from; a multiplayer service's 404 "account is
/// required" to a path without the account is sent again once with it.
tl::expected<Response, ClientError> send(const ClientConfig& config, const Request& request,
                                         SendPolicy policy = kServicePolicy);

/// The same with a snapshot of the installed configuration: NoActiveAccount, nothing sent,
/// without an account.
tl::expected<Response, ClientError> send(const Request& request,
                                         SendPolicy policy = kServicePolicy);

/// The JSON text that an answer send() gave stands for under the policy: "null" for one without
/// content (a 204; under ByStatus any empty body), else its body.
std::string_view answer_json_text(const Response& response, SendPolicy policy = kServicePolicy);

/// The body of an answer send() gave, read as JSON under the policy (AnswerNotJson otherwise).
tl::expected<nlohmann::json, ClientError> read_answer(const Response& response,
                                                      SendPolicy policy = kServicePolicy);

/// send() then read_answer(), with a snapshot of the installed configuration.
tl::expected<nlohmann::json, ClientError> request(const Request& request,
                                                  SendPolicy policy = kServicePolicy);

/// The same with an explicit configuration (tests).
tl::expected<nlohmann::json, ClientError> request_with(const ClientConfig& config,
                                                       const Request& request,
                                                       SendPolicy policy = kServicePolicy);

}  // namespace keygen
