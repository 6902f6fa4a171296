#include "api/map_client_error.hpp"

#include <cstdint>
#include <string>

#include "api/datetime.hpp"

namespace api {

using json = nlohmann::json;
namespace {

// A body taken from a non-JSON answer may hold bytes that are not UTF-8; the mapping must not fail.
std::string compact(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The first error's "detail" when the body is {"errors": [{"detail": "<string>", ...}, ...]}.
const json* first_error_detail(const json& body) {
    if (!body.is_object()) return nullptr;
    auto errors = body.find("errors");
    if (errors == body.end() || !errors->is_array() || errors->empty()) return nullptr;
    const json& first = errors->front();
    if (!first.is_object()) return nullptr;
    auto detail = first.find("detail");
    if (detail == first.end() || !detail->is_string()) return nullptr;
    return &*detail;
}

RpcErrorCode code_of(keygen::ClientErrorKind kind) {
    switch (kind) {
        case keygen::ClientErrorKind::NotFound:
            return RpcErrorCode::NotFound;
        case keygen::ClientErrorKind::TokenInvalid:
        case keygen::ClientErrorKind::NoActiveAccount:
            return RpcErrorCode::Unauthorized;
        case keygen::ClientErrorKind::ApiError:
            return RpcErrorCode::BadRequest;
        default:
            return RpcErrorCode::InternalServerError;
    }
}

// "Rate limit exceeded", and when the service takes the next request: the reset time it sent,
// else the wait it asked for, so that the operator knows when trying again can succeed.
std::string rate_limit_text(const keygen::RateLimit& limit) {
    constexpr std::uint64_t kLastSecondOf9999 = 253402300799;
    std::string text = "Rate limit exceeded";
    if (limit.reset > 0 && limit.reset <= kLastSecondOf9999) {
        Instant at{.seconds = static_cast<std::int64_t>(limit.reset), .nanoseconds = 0};
        return text + ": the service allows the next request at " +
               format_rfc3339(at, OffsetForm::Zulu);
    }
    if (limit.retry_after > 0)
        return text + ": the service allows the next request in " +
               std::to_string(limit.retry_after) +
               (limit.retry_after == 1 ? " second" : " seconds");
    return text;
}

}  // namespace

std::string describe_client_error(const keygen::ClientError& error) {
    using keygen::ClientErrorKind;
    switch (error.kind) {
        case ClientErrorKind::ApiError: {
            std::string text = "API Error " + error.code + ": ";
            if (const json* detail = first_error_detail(error.body)) {
                return text + detail->get<std::string>();
            }
            return text + error.detail + " (body: " + compact(error.body) + ")";
        }
        case ClientErrorKind::TokenInvalid:
            return "The account's API token was refused (" + error.code + "): " + error.detail;
        case ClientErrorKind::NotFound:
            return "Resource not found " + error.code + ": " + error.detail;
        case ClientErrorKind::RateLimitExceeded:
            return rate_limit_text(error.rate_limit);
        default:
            return keygen::display_text(error);
    }
}

RpcError map_client_error(keygen::ClientError error, std::string_view context) {
    return RpcError{
        code_of(error.kind), std::string(context) + ": " + describe_client_error(error), {}};
}

}  // namespace api
