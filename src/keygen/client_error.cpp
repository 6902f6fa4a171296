#include "keygen/client_error.hpp"

namespace keygen {

std::string display_text(const ClientError& error) {
    switch (error.kind) {
        case ClientErrorKind::ApiError:
            return "API error: " + error.detail;
        case ClientErrorKind::TokenInvalid:
            return "Token invalid";
        case ClientErrorKind::NotFound:
            return "Not found";
        case ClientErrorKind::TokenExpired:
            return "Token expired";
        case ClientErrorKind::TokenNotAllowed:
            return "Token not allowed";
        case ClientErrorKind::TokenFormatInvalid:
            return "Token format invalid";
        case ClientErrorKind::LicenseSuspended:
            return "License suspended";
        case ClientErrorKind::LicenseExpired:
            return "License expired";
        case ClientErrorKind::LicenseNotAllowed:
            return "License not allowed";
        case ClientErrorKind::LicenseKeyInvalid:
            return "License key invalid";
        case ClientErrorKind::LicenseTokenInvalid:
            return "License token invalid";
        case ClientErrorKind::MachineAlreadyActivated:
            return "Machine already activated";
        case ClientErrorKind::MachineLimitExceeded:
            return "Machine limit exceeded";
        case ClientErrorKind::ProcessLimitExceeded:
            return "Process limit exceeded";
        case ClientErrorKind::ComponentConflict:
            return "Component conflict";
        case ClientErrorKind::ComponentAlreadyActivated:
            return "Component already activated";
        case ClientErrorKind::EnvironmentError:
            return "Environment error";
        case ClientErrorKind::HeartbeatDead:
            return "Heartbeat dead";
        case ClientErrorKind::RateLimitExceeded:
            return "Rate limit exceeded";
        case ClientErrorKind::UnexpectedError:
            return "Unexpected error: " + error.text;
        case ClientErrorKind::InvalidUrl:
            return "Invalid URL";
        case ClientErrorKind::UrlParse:
            return "URL parse error: " + error.text;
        case ClientErrorKind::HttpClient:
            return "HTTP client error: " + error.text;
        case ClientErrorKind::JsonError:
            return "JSON error: " + error.text;
        case ClientErrorKind::InvalidHeader:
            return "Invalid header value: " + error.text;
        case ClientErrorKind::UrlEncode:
            return "URL encoding error: " + error.text;
        case ClientErrorKind::NoActiveAccount:
            return "No active account";
        case ClientErrorKind::AnswerNotJson:
        case ClientErrorKind::Redirected:
        case ClientErrorKind::AnswerTooLarge:
            return error.text;
    }
    return "Unexpected error: " + error.text;
}

}  // namespace keygen
