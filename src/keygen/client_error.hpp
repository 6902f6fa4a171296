#pragma once
// The licensing-service client's error. Each kind is described once in fault_table.hpp: how an
// answer is recognised as it, its texts and its class.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace keygen {

enum class ClientErrorKind {
    ApiError,
    TokenInvalid,
    NotFound,
    TokenExpired,
    TokenNotAllowed,
    TokenFormatInvalid,
    LicenseSuspended,
    LicenseExpired,
    LicenseNotAllowed,
    LicenseKeyInvalid,
    LicenseTokenInvalid,
    MachineAlreadyActivated,
    MachineLimitExceeded,
    ProcessLimitExceeded,
    ComponentConflict,
    ComponentAlreadyActivated,
    EnvironmentError,
    HeartbeatDead,
    RateLimitExceeded,
    /// A status from 500 to 599: code is the status with its reason phrase, detail the first
    /// error's detail; the license module's are ApiError of the same members.
    ServerError,
    UnexpectedError,
    InvalidUrl,
    UrlParse,
    HttpClient,
    JsonError,
    InvalidHeader,
    UrlEncode,
    /// Nothing was sent: no account is active.
    NoActiveAccount,
    /// An answer whose body is empty or not JSON; the text names its status and content type.
    AnswerNotJson,
    /// A redirect, which is never followed; the text names its Location.
    Redirected,
    /// An answer whose body passed the size limit; its transfer was stopped. The text names the
    /// limit.
    AnswerTooLarge,
    /// No whole answer came within the request's time-out; the text names it.
    TimedOut,
};

/// The most of an error answer's body that a text shows.
inline constexpr std::size_t kShownBodyBytes = 200;

/// The number of kinds: a kind added after the last one moves this.
inline constexpr std::size_t kClientErrorKindCount =
    static_cast<std::size_t>(ClientErrorKind::TimedOut) + 1;

struct RateLimit {
    std::string window;
    std::uint32_t count = 0;
    std::uint32_t limit = 0;
    std::uint32_t remaining = 0;
    std::uint64_t reset = 0;
    std::uint64_t retry_after = 0;
};

struct ClientError {
    ClientErrorKind kind = ClientErrorKind::UnexpectedError;
    /// The service's error code and detail (ApiError, TokenInvalid, NotFound and the coded kinds;
    /// a server error's code is its status).
    std::string code;
    std::string detail;
    /// ApiError and ServerError: the whole error answer.
    nlohmann::json body;
    /// UnexpectedError, UrlParse, HttpClient, JsonError, InvalidHeader, UrlEncode, AnswerNotJson,
    /// Redirected, AnswerTooLarge, TimedOut: the text.
    std::string text;
    /// RateLimitExceeded only.
    RateLimit rate_limit;

    static ClientError with_text(ClientErrorKind kind, std::string text) {
        ClientError e;
        e.kind = kind;
        e.text = std::move(text);
        return e;
    }
    static ClientError coded(ClientErrorKind kind, std::string code, std::string detail) {
        ClientError e;
        e.kind = kind;
        e.code = std::move(code);
        e.detail = std::move(detail);
        return e;
    }
    static ClientError json_error(std::string text) {
        return with_text(ClientErrorKind::JsonError, std::move(text));
    }
};

/// "Not found", "Token expired", "JSON error: " + text, ...: the short text, for logs.
std::string display_text(const ClientError& error);

/// What the operator is told of it: the short text, but for ApiError and ServerError ("API Error "
/// + code + ": " + the service's detail, else the detail and the body, shortened), TokenInvalid
/// and NotFound, which name the service's code and detail.
std::string operator_text(const ClientError& error);

}  // namespace keygen
