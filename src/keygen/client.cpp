/*
 * Turns a Request into an HTTP call and its answer into a Response, JSON or a ClientError. The
 * request functions go through send(), which gets an answer from send_raw(), learns the mode its
 * headers state, may send once more, and then lets refusal_of() decide whether the answer is an
 * error; read_answer() parses what passed. Of the policy, form picks the headers and which of
 * query and body go out, while answers picks how statuses and empty bodies are read. The checks on
 * one response share an AnswerBody, so classifying parses the body at most once. Give send() and
 * read_answer() the same policy, or they disagree on empty bodies.
 */
#include "keygen/client.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "json/json_document.hpp"
#include "keygen/error_body.hpp"
#include "keygen/fault_table.hpp"
#include "keygen/http.hpp"
#include "keygen/url.hpp"
#include "text/unicode.hpp"

namespace keygen {
namespace {

// Ends in "+json", so answer_not_json() counts an answer of this type as one that claims to be
// JSON.
constexpr const char* kMediaType = "application/vnd.api+json";

// The map may hold a name several times; one of the equal entries is returned. The pointer goes
// into headers and is valid no longer than that entry.
const std::string* find_header(const Headers& headers, const std::string& name) {
    auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

/// Decimal with an optional leading "+"; missing, non-numeric or overflowing gives 0.
template <class Unsigned>
Unsigned header_number(const Headers& headers, const std::string& name) {
    const std::string* value = find_header(headers, name);
    if (!value) return 0;
    std::string_view text = *value;
    // from_chars accepts no "+", so one is dropped here; "++5" still fails and gives 0.
    if (text.starts_with('+')) text.remove_prefix(1);
    Unsigned number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed: "12a" stops at the "a" and gives 0, and "5000000000" read
    // as 32 bits is out of range and gives 0. A caller cannot tell these from a real 0.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return number;
}

// Printable ASCII and tab pass; control bytes, line breaks and anything from 0x7F up do not. An
// empty value passes.
bool is_header_text(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
}

/// A header value of the service's for a message: only as much as a message can carry.
std::string shown_header(const std::string& value) {
    constexpr std::size_t kLongest = 100;
    // Text that passes the check is one byte per character, so cutting at 100 bytes cannot split a
    // character.
    return is_header_text(value) ? value.substr(0, kLongest) : "(unreadable)";
}

RateLimit rate_limit_of(const Headers& headers) {
    RateLimit limit;
    // A missing window and one with unprintable bytes both leave the field empty.
    if (const std::string* window = find_header(headers, "X-RateLimit-Window");
        window && is_header_text(*window))
        limit.window = *window;
    limit.count = header_number<std::uint32_t>(headers, "X-RateLimit-Count");
    limit.limit = header_number<std::uint32_t>(headers, "X-RateLimit-Limit");
    limit.remaining = header_number<std::uint32_t>(headers, "X-RateLimit-Remaining");
    limit.reset = header_number<std::uint64_t>(headers, "X-RateLimit-Reset");
    limit.retry_after = header_number<std::uint64_t>(headers, "Retry-After");
    return limit;
}

/// An answer's body read as JSON at most once, when first asked for.
class AnswerBody {
  public:
    // Keeps a reference, not a copy: the response must outlive this object and keep its body
    // unchanged, since the parse happens later and its result is kept.
    explicit AnswerBody(const Response& response) : m_response(response) {}

    /// The body's value, or nothing when it is empty or not JSON.
    const jsonio::JsonValue* root() {
        // The flag is separate from m_document so that a body that failed to parse is not parsed
        // again on the next call.
        if (!m_read) {
            m_document = jsonio::JsonDocument::parse(m_response.body);
            m_read = true;
        }
        // The pointer goes into m_document, so it must not be used after this object is destroyed
        // or replaced.
        return m_document ? &m_document->root() : nullptr;
    }

  private:
    const Response& m_response;
    bool m_read = false;
    std::optional<jsonio::JsonDocument> m_document;
};

/// The mode an answer's "Keygen-Mode" header states (letter case aside), else Unstated.
ServiceMode stated_mode(const Headers& headers) {
    const std::string* value = find_header(headers, "Keygen-Mode");
    if (!value) return ServiceMode::Unstated;
    std::string mode = *value;
    std::transform(mode.begin(), mode.end(), mode.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The value must match whole: "MultiPlayer" is accepted, but a trailing space or any other
    // word gives Unstated, which send() treats as nothing learnt.
    if (mode == "multiplayer") return ServiceMode::Multiplayer;
    if (mode == "singleplayer") return ServiceMode::Singleplayer;
    return ServiceMode::Unstated;
}

/// A multiplayer service's refusal of a path that names no account.
bool asks_for_account(const Response& response, AnswerBody& body) {
    // The status is tested first, so the body is not parsed here for any other status.
    if (response.status != 404) return false;
    const jsonio::JsonValue* root = body.root();
    return root && first_error_detail(*root) == "account is required";
}

// Used where no fault row matched; the whole body goes along because the kind alone does not say
// what happened.
ClientError api_error(std::string code, std::string detail, nlohmann::json body) {
    ClientError error =
        ClientError::coded(ClientErrorKind::ApiError, std::move(code), std::move(detail));
    error.body = std::move(body);
    return error;
}

/// The fault a row recognises in an answer whose first error is first.
ClientError coded_fault(const FaultDescription& fault, const FirstError& first) {
    return ClientError::coded(fault.kind, std::string(first.code), std::string(first.detail));
}

/// TokenInvalid {code, detail} for the service's refusal of the account's API token; every
/// module's requests read it so.
std::optional<ClientError> token_refusal(long status, const jsonio::JsonValue& body) {
    if (status != 401) return std::nullopt;
    auto first = first_error(body);
    if (!first) return std::nullopt;
    // A 401 whose code has no row under Unauthorized gives nothing here, and the caller goes on to
    // its general reading of the answer.
    const FaultDescription* fault = recognised_fault(AnswerStatus::Unauthorized, first->code);
    if (!fault) return std::nullopt;
    return coded_fault(*fault, *first);
}

/// A server error, read alike whichever module asked: the status and its reason phrase as the
/// code, the first error's detail, else "Unknown error" with the body (operator_text() shortens
/// it).
ClientError server_error(ClientErrorKind kind, long status, const jsonio::JsonValue* body) {
    std::string code = std::to_string(status);
    // With a phrase the code reads like "503 Service Unavailable"; for a status without one it is
    // the bare number, with no trailing space.
    if (std::string_view reason = reason_phrase(status); !reason.empty())
        code += " " + std::string(reason);
    auto detail = body ? first_error_detail(*body) : std::nullopt;
    ClientError error =
        ClientError::coded(kind, std::move(code), detail ? std::string(*detail) : "Unknown error");
    // A null body stands for an answer that had no content to parse.
    error.body = body ? body->to_json() : nlohmann::json(nullptr);
    return error;
}

HeaderList service_headers(const ClientConfig& config, const Request& request) {
    // Follows what send_raw() sends in the service form: a GET counts its query, even an empty
    // one, and any other method its body. A POST with just a query gets no Content-Type.
    const bool has_parameters =
        request.method == Method::Get ? request.query.has_value() : request.body.has_value();
    HeaderList headers{{"Accept", kMediaType}};
    if (has_parameters) headers.emplace_back("Content-Type", kMediaType);
    if (config.user_agent) headers.emplace_back("User-Agent", *config.user_agent);
    if (config.environment) headers.emplace_back("Keygen-Environment", *config.environment);
    if (request.ask_api_version) headers.emplace_back("Keygen-Version", config.api_version);
    // The token wins when both are set; the license key is used just without one, and with neither
    // no Authorization header is sent.
    if (config.token) {
        headers.emplace_back("Authorization", "Bearer " + config.token->reveal());
    } else if (config.license_key) {
        headers.emplace_back("Authorization", "License " + *config.license_key);
    }
    return headers;
}

// Differs from service_headers() in order, in tying Content-Type to the body for every method, and
// in ignoring config.license_key: without a token the request carries no Authorization.
HeaderList license_module_headers(const ClientConfig& config, const Request& request) {
    HeaderList headers{{"Accept", kMediaType}};
    if (request.ask_api_version) headers.emplace_back("Keygen-Version", config.api_version);
    if (request.body) headers.emplace_back("Content-Type", kMediaType);
    if (config.environment) headers.emplace_back("Keygen-Environment", *config.environment);
    if (config.user_agent) headers.emplace_back("User-Agent", *config.user_agent);
    if (config.token) headers.emplace_back("Authorization", "Bearer " + config.token->reveal());
    return headers;
}

/// The license module's error: the status number as the code, the first error's detail, else
/// the reason phrase; a server error reads as every module's does.
ClientError status_coded_error(long status, const jsonio::JsonValue* body) {
    // Server errors leave first, because their code includes the reason phrase; below 500 the code
    // is the number alone, such as "404".
    if (status >= 500) return server_error(ClientErrorKind::ApiError, status, body);
    ClientError error;
    error.kind = ClientErrorKind::ApiError;
    error.code = std::to_string(status);
    if (auto detail = body ? first_error_detail(*body) : std::nullopt) {
        error.detail = std::string(*detail);
    } else {
        std::string_view reason = reason_phrase(status);
        error.detail = reason.empty() ? "Unknown error" : std::string(reason);
    }
    error.body = body ? body->to_json() : nlohmann::json(nullptr);
    return error;
}

/// A status from 400 to 599 by the fault table: 429 and 5xx by the status alone, any other by the
/// first error's code under its status, else ApiError.
ClientError classify(const Response& response, AnswerBody& body) {
    const long status = response.status;
    // The result is used unchecked, so the fault table must keep a row that matches ServerError
    // with an empty code.
    const ClientErrorKind server_fault = recognised_fault(AnswerStatus::ServerError, {})->kind;
    // An empty body says nothing, as in the license module's reading.
    if (status >= 500 && response.body.empty()) return server_error(server_fault, status, nullptr);
    const jsonio::JsonValue* root = body.root();
    if (!root) return answer_not_json(response);
    // Comes before the general lookup so that a recognised 401 gets its Unauthorized row; any
    // other 401 is looked up as ClientError further down.
    if (auto refused = token_refusal(status, *root)) return std::move(*refused);
    if (status == 429) {
        ClientError error;
        error.kind = recognised_fault(AnswerStatus::TooManyRequests, {})->kind;
        error.rate_limit = rate_limit_of(response.headers);
        return error;
    }
    if (status >= 500) return server_error(server_fault, status, root);
    // 403 has its own set of rows, so the same error code can mean a different fault under 403
    // than under another 4xx.
    const AnswerStatus answered =
        status == 403 ? AnswerStatus::Forbidden : AnswerStatus::ClientError;
    auto first = first_error(*root);
    if (!first) {
        nlohmann::json whole = root->to_json();
        // Without a first error, a 403 gets a fixed text and any other status the whole body as
        // its detail. The detail must be made before whole is moved from.
        std::string detail = answered == AnswerStatus::Forbidden ? "Unknown error" : whole.dump();
        return api_error("API_ERROR", std::move(detail), std::move(whole));
    }
    // A known code gives its own kind with code and detail but no body; an unknown code keeps the
    // service's code and adds the body.
    if (const FaultDescription* fault = recognised_fault(answered, first->code))
        return coded_fault(*fault, *first);
    return api_error(std::string(first->code), std::string(first->detail), root->to_json());
}

/// A redirect to the Location it names; redirects are never followed.
std::optional<ClientError> redirect_refusal(const Response& response) {
    const std::string* location = find_header(response.headers, "Location");
    // Both conditions are needed: a 304 without a Location is no refusal here and reaches the
    // caller of send() as a plain answer.
    if (!location || response.status < 300 || response.status > 399) return std::nullopt;
    return ClientError::with_text(
        ClientErrorKind::Redirected,
        "The service answered with a redirect to " + shown_header(*location) +
            "; redirects are not followed (status " + std::to_string(response.status) + ")");
}

/// The error an answer is under the policy, or nothing when it is an answer.
std::optional<ClientError> refusal_of(const Response& response, AnswerBody& body,
                                      SendPolicy policy) {
    const long status = response.status;
    if (policy.answers == SendPolicy::Answers::ByErrorCode) {
        // Under ByErrorCode a status outside 400 to 599 is an error just when it is a redirect
        // with a Location.
        if (status >= 400 && status <= 599) return classify(response, body);
        if (auto redirected = redirect_refusal(response)) return redirected;
        return std::nullopt;
    }
    // From here on every status is an error, 3xx included: under ByStatus a 302 becomes an
    // ApiError with code "302" rather than Redirected.
    if (status >= 200 && status <= 299) return std::nullopt;
    // A refusal by the rate limit reads the same whichever module asked.
    if (status == 429) return classify(response, body);
    // An empty body says nothing; any other must be JSON.
    if (response.body.empty()) return status_coded_error(status, nullptr);
    const jsonio::JsonValue* root = body.root();
    if (!root) return answer_not_json(response);
    if (auto refused = token_refusal(status, *root)) return refused;
    return status_coded_error(status, root);
}

}  // namespace

std::string_view method_name(Method method) {
    switch (method) {
        case Method::Get:
            return "GET";
        case Method::Post:
            return "POST";
        case Method::Put:
            return "PUT";
        case Method::Patch:
            return "PATCH";
        case Method::Delete:
            return "DELETE";
    }
    // Reached just by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new method is not handled.
    return "GET";
}

// Orders by lower-cased bytes, so "Content-Type" and "content-type" are equivalent keys in
// Headers. The cast to unsigned char is required: tolower is undefined for negative char values.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

tl::expected<Response, ClientError> send_raw(const ClientConfig& config, const Request& request,
                                             SendPolicy policy) {
    const bool license_module = policy.form == SendPolicy::Form::LicenseModule;
    const bool is_get = request.method == Method::Get;
    const bool sends_query = license_module || is_get;
    // In the service form a GET's body and another method's query are dropped without an error;
    // the license module's form sends whichever are set.
    const bool sends_body = request.body && (license_module || !is_get);

    auto url = build_url(config, request.segments,
                         sends_query ? request.query : std::optional<QueryPairs>());
    // A URL that cannot be built ends the call before any header is made or anything is sent.
    if (!url) return tl::unexpected(std::move(url.error()));

    HttpCall call;
    call.method = method_name(request.method);
    call.url = std::move(*url);
    call.headers =
        license_module ? license_module_headers(config, request) : service_headers(config, request);
    if (sends_body) call.body = request.body->dump();

    auto response = perform(call);
    // The headers may hold the token or license key. They are wiped after perform(), which needs
    // them, and before the result is looked at, so a failed call wipes them too.
    wipe_header_values(call.headers);
    return response;
}

ClientError answer_not_json(const Response& response) {
    const std::string* type = find_header(response.headers, "Content-Type");
    const bool typed = type && !type->empty();
    std::string named = "no content type";
    bool says_json = false;
    if (typed) {
        named = "content type " + shown_header(*type);
        // Without a ";" find gives npos and the whole value is taken. "Application/JSON ;
        // charset=utf-8" is cut to "Application/JSON ", lower-cased and then trimmed to
        // "application/json"; trimming must follow the cut, which can leave the space.
        std::string media = type->substr(0, type->find(';'));
        std::transform(media.begin(), media.end(), media.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.pop_back();
        says_json = media == "application/json" || media.ends_with("+json");
    }
    // JSON text is UTF-8, so other bytes are the first thing wrong with an answer that may be JSON.
    const bool may_be_json = says_json || !typed;
    // The order matters, as the first match names the fault: empty, then bad UTF-8, then bad JSON.
    // Invalid bytes show as a difference between the body and its repaired copy. A text/html page
    // is just "not JSON", whatever its bytes.
    std::string what = response.body.empty() ? "is empty"
                       : may_be_json && text::to_valid_utf8(response.body) != response.body
                           ? "is not UTF-8 text"
                       : says_json ? "is not valid JSON"
                                   : "is not JSON";
    return ClientError::with_text(ClientErrorKind::AnswerNotJson,
                                  "The service's answer " + what + " (status " +
                                      std::to_string(response.status) + ", " + named + ")");
}

// Reads the answer as ByErrorCode does. The status is not checked, so the caller must pass one
// from 400 to 599; a 200 would be made into an error as well.
ClientError classify_error_answer(const Response& response) {
    AnswerBody body(response);
    return classify(response, body);
}

tl::expected<Response, ClientError> send(const ClientConfig& config, const Request& request,
                                         SendPolicy policy) {
    auto response = send_raw(config, request, policy);
    if (!response) return tl::unexpected(std::move(response.error()));
    // Optional so that it can be built anew: AnswerBody holds a reference and a cached parse, and
    // both belong to one response.
    std::optional<AnswerBody> body(std::in_place, *response);
    // Done before the answer is judged, so a refusal teaches the mode too. If learning fails, that
    // error is returned in place of the answer.
    if (ServiceMode stated = stated_mode(response->headers);
        stated != ServiceMode::Unstated && stated != config.mode) {
        if (auto learnt = learn_service_mode(config, stated); !learnt)
            return tl::unexpected(std::move(learnt.error()));
        // The caller's configuration is const and keeps its old mode; the copy serves the second
        // send.
        ClientConfig told = config;
        told.mode = stated;
        // The request that taught the mode was refused for the account it did not name; sent
        // again once, the operator's first action does not fail.
        if (!account_in_path(config) && account_in_path(told) &&
            asks_for_account(*response, *body)) {
            response = send_raw(told, request, policy);
            if (!response) return tl::unexpected(std::move(response.error()));
            // The old parse describes the first answer. Without this, refusal_of() could judge the
            // second answer by the first one's body.
            body.emplace(*response);
        }
    }
    if (auto refused = refusal_of(*response, *body, policy))
        return tl::unexpected(std::move(*refused));
    return response;
}

tl::expected<Response, ClientError> send(const Request& request, SendPolicy policy) {
    auto config = request_config();
    if (!config) return tl::unexpected(std::move(config.error()));
    return send(*config, request, policy);
}

std::string_view answer_json_text(const Response& response, SendPolicy policy) {
    // Under ByErrorCode a 204 is null even if it has a body, while a 200 with an empty body stays
    // empty and fails to parse in read_answer(). Under ByStatus the empty body alone decides.
    const bool no_content = policy.answers == SendPolicy::Answers::ByStatus
                                ? response.body.empty()
                                : response.status == 204;
    // The view may point into response.body, so it must not outlive the response.
    return no_content ? std::string_view("null") : std::string_view(response.body);
}

tl::expected<nlohmann::json, ClientError> read_answer(const Response& response, SendPolicy policy) {
    auto document = jsonio::JsonDocument::parse(answer_json_text(response, policy));
    if (!document) return tl::unexpected(answer_not_json(response));
    return document->root().to_json();
}

tl::expected<nlohmann::json, ClientError> request_with(const ClientConfig& config,
                                                       const Request& request, SendPolicy policy) {
    // An error from send() passes through and the lambda is skipped; it runs just for an answer
    // the policy accepted.
    return send(config, request, policy).and_then([policy](const Response& response) {
        return read_answer(response, policy);
    });
}

tl::expected<nlohmann::json, ClientError> request(const Request& request, SendPolicy policy) {
    // The snapshot is taken once and serves both sending and classifying; if there is none, its
    // error is returned and nothing is sent.
    auto config = request_config();
    if (!config) return tl::unexpected(std::move(config.error()));
    return request_with(*config, request, policy);
}

}  // namespace keygen
