#pragma once
// The only error a resolver or handler returns; travels to the page as {code, message, data: null}.

#include <cstdint>
#include <memory>
#include <string>
#include <tl/expected.hpp>

namespace api {

enum class RpcErrorCode : std::int32_t {
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    RequestTimeout = 408,
    Conflict = 409,
    PreconditionFailed = 412,
    PayloadTooLarge = 413,
    MethodNotAllowed = 405,
    ClientClosedRequest = 499,
    InternalServerError = 500,
};

struct RpcError {
    RpcErrorCode code = RpcErrorCode::InternalServerError;
    std::string message;
    /// Diagnostics only; never sent to the page and never logged with the payload.
    std::string cause;

    static RpcError bad_request(std::string message) {
        return {RpcErrorCode::BadRequest, std::move(message), {}};
    }
    static RpcError internal(std::string message) {
        return {RpcErrorCode::InternalServerError, std::move(message), {}};
    }
};

template <class T>
using Result = tl::expected<T, RpcError>;

inline constexpr const char* kDeserializeError = "error deserializing procedure arguments";
inline constexpr const char* kSerializeError = "error serializing procedure result";

}  // namespace api
