#include "api/map_client_error.hpp"

#include <cstdint>
#include <string>

#include "api/datetime.hpp"
#include "keygen/fault_table.hpp"

namespace api {
namespace {

struct ClassCode {
    keygen::FaultClass fault_class;
    RpcErrorCode code;
};

// The procedure code of each class of fault; anything else fails as the service's own fault.
constexpr ClassCode kClassCodes[] = {
    {keygen::FaultClass::RecordMissing, RpcErrorCode::NotFound},
    {keygen::FaultClass::NotAuthenticated, RpcErrorCode::Unauthorized},
    {keygen::FaultClass::RequestRefused, RpcErrorCode::BadRequest},
};

RpcErrorCode code_of(keygen::FaultClass fault_class) {
    for (const ClassCode& row : kClassCodes) {
        if (row.fault_class == fault_class) return row.code;
    }
    return RpcErrorCode::InternalServerError;
}

// When the service takes the next request: the reset time it sent, else the wait it asked for,
// so that the operator knows when trying again can succeed. Only a rate-limit refusal carries
// either.
std::string next_request_text(const keygen::RateLimit& limit) {
    constexpr std::uint64_t kLastSecondOf9999 = 253402300799;
    if (limit.reset > 0 && limit.reset <= kLastSecondOf9999) {
        Instant at{.seconds = static_cast<std::int64_t>(limit.reset), .nanoseconds = 0};
        return ": the service allows the next request at " + format_rfc3339(at, OffsetForm::Zulu);
    }
    if (limit.retry_after > 0)
        return ": the service allows the next request in " + std::to_string(limit.retry_after) +
               (limit.retry_after == 1 ? " second" : " seconds");
    return "";
}

}  // namespace

std::string describe_client_error(const keygen::ClientError& error) {
    return keygen::operator_text(error) + next_request_text(error.rate_limit);
}

RpcError map_client_error(keygen::ClientError error, std::string_view context) {
    return RpcError{code_of(keygen::fault_of(error.kind).fault_class),
                    std::string(context) + ": " + describe_client_error(error),
                    {}};
}

}  // namespace api
