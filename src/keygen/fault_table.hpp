#pragma once
// Every kind of client error described once: how an error answer is recognised as it, its texts
// and its class, which the procedure layer turns into its error code. The classification of
// answers, display_text(), operator_text() and the procedure codes all follow this table.
// Thread: any; a constant table.

#include <array>
#include <cstddef>
#include <string_view>

#include "keygen/client_error.hpp"

namespace keygen {

/// What a fault says about the request, whoever reports it.
enum class FaultClass {
    /// The service holds no such record.
    RecordMissing,
    /// The request carried no credentials the service accepts, or none at all.
    NotAuthenticated,
    /// The service refused the request as it was written.
    RequestRefused,
    /// Anything else: the request may not have been answered as asked.
    Failed,
};

/// The statuses an error answer is recognised by.
enum class AnswerStatus {
    /// 401, read so by every module.
    Unauthorized,
    /// 403.
    Forbidden,
    /// Another status from 400 to 499 (a 401 that no Unauthorized row claims included).
    ClientError,
    /// 429, whatever the body says.
    TooManyRequests,
    /// 500 to 599, whatever the body says.
    ServerError,
};

/// An answer with that status and first error code; an empty code: the status alone.
struct Recognition {
    AnswerStatus status = AnswerStatus::ClientError;
    std::string_view code{};
};

/// One row. Texts are forms: "{code}", "{detail}" and "{text}" stand for the error's members,
/// "{answer_detail}" for the first error's detail in the error's body, else the detail and the
/// compact body (its first kShownBodyBytes).
struct FaultDescription {
    ClientErrorKind kind;
    /// display_text(): short, for logs and tests.
    std::string_view text;
    /// operator_text(): what a procedure's error says after its context; empty: the same text.
    std::string_view told{};
    FaultClass fault_class = FaultClass::Failed;
    /// The first recognition_count places are used.
    std::array<Recognition, 4> recognitions{};
    std::size_t recognition_count = 0;

    constexpr FaultDescription operator_says(std::string_view form) const {
        return with(&FaultDescription::told, form);
    }
    constexpr FaultDescription classed(FaultClass c) const {
        return with(&FaultDescription::fault_class, c);
    }
    /// Recognised by the status and, unless empty, the first error's code.
    constexpr FaultDescription when(AnswerStatus status, std::string_view code = {}) const {
        FaultDescription out = *this;
        out.recognitions[out.recognition_count++] = {status, code};
        return out;
    }

  private:
    /// A copy of the row with one member set.
    template <class Member, class Value>
    constexpr FaultDescription with(Member FaultDescription::*member, Value value) const {
        FaultDescription out = *this;
        out.*member = value;
        return out;
    }
};

constexpr FaultDescription fault(ClientErrorKind kind, std::string_view text) {
    return {.kind = kind, .text = text};
}

/// In the order of ClientErrorKind, one row each.
inline constexpr FaultDescription kFaults[] = {
    fault(ClientErrorKind::ApiError, "API error: {detail}")
        .operator_says("API Error {code}: {answer_detail}")
        .classed(FaultClass::RequestRefused),
    fault(ClientErrorKind::TokenInvalid, "Token invalid")
        .operator_says("The account's API token was refused ({code}): {detail}")
        .classed(FaultClass::NotAuthenticated)
        .when(AnswerStatus::Unauthorized, "TOKEN_INVALID")
        .when(AnswerStatus::Unauthorized, "TOKEN_MISSING")
        .when(AnswerStatus::Unauthorized, "TOKEN_FORMAT_INVALID")
        .when(AnswerStatus::Forbidden, "TOKEN_INVALID"),
    fault(ClientErrorKind::NotFound, "Not found")
        .operator_says("Resource not found {code}: {detail}")
        .classed(FaultClass::RecordMissing)
        .when(AnswerStatus::ClientError, "NOT_FOUND"),
    fault(ClientErrorKind::TokenExpired, "Token expired")
        .when(AnswerStatus::Forbidden, "TOKEN_EXPIRED"),
    fault(ClientErrorKind::TokenNotAllowed, "Token not allowed")
        .when(AnswerStatus::Forbidden, "TOKEN_NOT_ALLOWED"),
    fault(ClientErrorKind::TokenFormatInvalid, "Token format invalid")
        .when(AnswerStatus::Forbidden, "TOKEN_FORMAT_INVALID"),
    fault(ClientErrorKind::LicenseSuspended, "License suspended")
        .when(AnswerStatus::Forbidden, "LICENSE_SUSPENDED"),
    fault(ClientErrorKind::LicenseExpired, "License expired")
        .when(AnswerStatus::Forbidden, "LICENSE_EXPIRED"),
    fault(ClientErrorKind::LicenseNotAllowed, "License not allowed")
        .when(AnswerStatus::Forbidden, "LICENSE_NOT_ALLOWED"),
    fault(ClientErrorKind::LicenseKeyInvalid, "License key invalid")
        .when(AnswerStatus::ClientError, "LICENSE_INVALID"),
    fault(ClientErrorKind::LicenseTokenInvalid, "License token invalid")
        .when(AnswerStatus::ClientError, "TOKEN_INVALID"),
    fault(ClientErrorKind::MachineAlreadyActivated, "Machine already activated")
        .when(AnswerStatus::ClientError, "FINGERPRINT_TAKEN"),
    fault(ClientErrorKind::MachineLimitExceeded, "Machine limit exceeded")
        .when(AnswerStatus::ClientError, "MACHINE_LIMIT_EXCEEDED"),
    fault(ClientErrorKind::ProcessLimitExceeded, "Process limit exceeded")
        .when(AnswerStatus::ClientError, "MACHINE_PROCESS_LIMIT_EXCEEDED"),
    fault(ClientErrorKind::ComponentConflict, "Component conflict")
        .when(AnswerStatus::ClientError, "COMPONENTS_FINGERPRINT_CONFLICT"),
    fault(ClientErrorKind::ComponentAlreadyActivated, "Component already activated")
        .when(AnswerStatus::ClientError, "COMPONENTS_FINGERPRINT_TAKEN"),
    fault(ClientErrorKind::EnvironmentError, "Environment error")
        .when(AnswerStatus::ClientError, "ENVIRONMENT_INVALID")
        .when(AnswerStatus::ClientError, "ENVIRONMENT_NOT_SUPPORTED"),
    fault(ClientErrorKind::HeartbeatDead, "Heartbeat dead")
        .when(AnswerStatus::ClientError, "MACHINE_HEARTBEAT_DEAD")
        .when(AnswerStatus::ClientError, "PROCESS_HEARTBEAT_DEAD"),
    // The procedure layer adds when the service takes the next request.
    fault(ClientErrorKind::RateLimitExceeded, "Rate limit exceeded")
        .when(AnswerStatus::TooManyRequests),
    // The same words as the license module's ApiError for the same answer.
    fault(ClientErrorKind::ServerError, "API Error {code}: {answer_detail}")
        .when(AnswerStatus::ServerError),
    fault(ClientErrorKind::UnexpectedError, "Unexpected error: {text}"),
    fault(ClientErrorKind::InvalidUrl, "Invalid URL"),
    fault(ClientErrorKind::UrlParse, "URL parse error: {text}"),
    fault(ClientErrorKind::HttpClient, "HTTP client error: {text}"),
    fault(ClientErrorKind::JsonError, "JSON error: {text}"),
    fault(ClientErrorKind::InvalidHeader, "Invalid header value: {text}"),
    fault(ClientErrorKind::UrlEncode, "URL encoding error: {text}"),
    fault(ClientErrorKind::NoActiveAccount, "No active account")
        .classed(FaultClass::NotAuthenticated),
    fault(ClientErrorKind::AnswerNotJson, "{text}"),
    fault(ClientErrorKind::Redirected, "{text}"),
    fault(ClientErrorKind::AnswerTooLarge, "{text}"),
    fault(ClientErrorKind::TimedOut, "{text}"),
};

static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kFaults); ++i)
            if (static_cast<std::size_t>(kFaults[i].kind) != i) return false;
        return std::size(kFaults) == kClientErrorKindCount;
    }(),
    "kFaults holds one row for each ClientErrorKind, in the enumeration's order");

/// The row of the kind.
constexpr const FaultDescription& fault_of(ClientErrorKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return kFaults[index < std::size(kFaults)
                       ? index
                       : static_cast<std::size_t>(ClientErrorKind::UnexpectedError)];
}

/// The row that recognises an answer of that status with that first error code (empty: none
/// sent or none readable); a row that names the status alone answers any code. Nothing when
/// no row does.
constexpr const FaultDescription* recognised_fault(AnswerStatus status, std::string_view code) {
    const FaultDescription* by_status = nullptr;
    for (const FaultDescription& row : kFaults) {
        for (std::size_t i = 0; i < row.recognition_count; ++i) {
            const Recognition& r = row.recognitions[i];
            if (r.status != status) continue;
            if (r.code.empty() && !by_status) by_status = &row;
            if (!r.code.empty() && r.code == code) return &row;
        }
    }
    return by_status;
}

}  // namespace keygen
