/*
 * Checks how an error of the service client becomes the error a procedure answers with.
 * describe_client_error gives the detail text, and map_client_error puts a context in front of it
 * and chooses the code. Small helpers build the errors, and a single parameterized test runs each
 * table row through both functions, so a row states its detail once, without the context. The last
 * test covers display_text, which words some of the same errors differently.
 */
#include "api/map_client_error.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using api::RpcErrorCode;
using keygen::ClientError;
using keygen::ClientErrorKind;
using json = nlohmann::json;

// ClientError::coded takes no body, so the body is set afterwards. A nullptr passed as body
// becomes JSON null, which is a body of its own and shows up in the message as "null".
ClientError with_body(ClientErrorKind kind, std::string code, std::string detail, json body) {
    ClientError e = ClientError::coded(kind, std::move(code), std::move(detail));
    e.body = std::move(body);
    return e;
}

// These errors map to BadRequest whatever their code says, even "500" or "502". If the body's
// first error has a detail that is a string, that text replaces the error's own detail and the
// body is not shown. Otherwise the own detail is used and the body is appended, as in "API Error
// 422: Unknown (body: {"errors":[]})". Only the first element counts: a detail in a later one is
// not picked up.
ClientError api_error(std::string code, std::string detail, json body) {
    return with_body(ClientErrorKind::ApiError, std::move(code), std::move(detail),
                     std::move(body));
}

// Worded by the same rules as api_error, including the appended body, but mapped to
// InternalServerError. The code is the full status line text, such as "503 Service Unavailable".
ClientError server_error(std::string code, std::string detail, json body) {
    return with_body(ClientErrorKind::ServerError, std::move(code), std::move(detail),
                     std::move(body));
}

// Takes reset as Unix time in seconds and retry_after as a number of seconds, with 0 meaning that
// the value is absent. Reset wins when both are set: (1767225605, 9) gives the time
// 2026-01-01T00:00:05Z and does not mention the 9 seconds. The remaining members are the same for
// all rows and appear in no expected text.
ClientError rate_limited(std::uint64_t reset, std::uint64_t retry_after) {
    ClientError e;
    e.kind = ClientErrorKind::RateLimitExceeded;
    e.rate_limit = {.window = "60s",
                    .count = 61,
                    .limit = 60,
                    .remaining = 0,
                    .reset = reset,
                    .retry_after = retry_after};
    return e;
}

// One row of the table. The detail leaves out the context because the test adds it, so the same
// string serves for both functions.
struct MappingCase {
    const char* name;
    ClientError error;
    RpcErrorCode code;
    std::string detail;  // what follows "Failed to fetch product: "
};

// Names the case in test output instead of its bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class ClientErrorMapping : public testing::TestWithParam<MappingCase> {};

// The detail is checked alone first, then behind the context and ": ", so a failure shows whether
// the description or the joining is wrong. The cause has to stay empty for every kind in the
// table, since the message already carries the text.
TEST_P(ClientErrorMapping, GivesCodeAndContextualMessage) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(api::describe_client_error(c.error), c.detail);
    api::RpcError mapped = api::map_client_error(c.error, "Failed to fetch product");
    EXPECT_EQ(mapped.code, c.code);
    EXPECT_EQ(mapped.message, "Failed to fetch product: " + c.detail);
    EXPECT_TRUE(mapped.cause.empty());
}

// Holds two errors that both have a detail, so a row using it shows that the first one is quoted.
// The title and meta members appear in no expected message.
const json kServiceErrors = json::parse(
    R"({"errors":[{"title":"Unprocessable","detail":"must be a valid email","code":"EMAIL_INVALID"},)"
    R"({"detail":"second"}],"meta":{"id":"x"}})");

// For kinds whose text is fixed. The code and detail are filled in but appear in none of the
// expected displays, so a mapping that let them through would fail the row.
MappingCase coded(const char* name, ClientErrorKind kind, const char* display) {
    return {name, ClientError::coded(kind, "SOME_CODE", "the service's detail"),
            RpcErrorCode::InternalServerError, display};
}

// For kinds that show their own text. "boom" marks where it lands: behind a prefix for most of
// these rows, and alone for AnswerNotJson.
MappingCase texted(const char* name, ClientErrorKind kind, const char* display) {
    return {name, ClientError::with_text(kind, "boom"), RpcErrorCode::InternalServerError, display};
}

// Bodies are written compactly with sorted keys, so an object sent as z, errors, a is expected as
// a, errors, z. The byte 0xFF is not valid UTF-8 and must come out as the replacement character EF
// BF BD; by default nlohmann::json throws on such a string. The literal is split after \xff
// because the hex escape would otherwise take in the b. The reset 253402300800 is the first second
// of the year 10000, so no time is given. A wait of 1 is written "1 second", without the plural.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ClientErrorMapping,
    testing::Values(
        MappingCase{"NotFound",
                    ClientError::coded(ClientErrorKind::NotFound, "NOT_FOUND", "no such product"),
                    RpcErrorCode::NotFound, "Resource not found NOT_FOUND: no such product"},
        // The service's own braces are its text, never a place for another member.
        MappingCase{"NotFoundWithBracesInTheDetail",
                    ClientError::coded(ClientErrorKind::NotFound, "NOT_FOUND", "no {code} {text"),
                    RpcErrorCode::NotFound, "Resource not found NOT_FOUND: no {code} {text"},
        MappingCase{
            "TokenInvalid",
            ClientError::coded(ClientErrorKind::TokenInvalid, "TOKEN_INVALID", "token is bad"),
            RpcErrorCode::Unauthorized,
            "The account's API token was refused (TOKEN_INVALID): token is bad"},
        MappingCase{"NoActiveAccount", ClientError::with_text(ClientErrorKind::NoActiveAccount, ""),
                    RpcErrorCode::Unauthorized, "No active account"},
        MappingCase{"ApiErrorUsesFirstErrorDetail",
                    api_error("EMAIL_INVALID", "ignored", kServiceErrors), RpcErrorCode::BadRequest,
                    "API Error EMAIL_INVALID: must be a valid email"},
        MappingCase{"ApiErrorEmptyObjectBody", api_error("API_ERROR", "{}", json::object()),
                    RpcErrorCode::BadRequest, "API Error API_ERROR: {} (body: {})"},
        MappingCase{"ApiErrorEmptyErrors",
                    api_error("422", "Unknown", json{{"errors", json::array()}}),
                    RpcErrorCode::BadRequest, R"(API Error 422: Unknown (body: {"errors":[]}))"},
        MappingCase{"ApiErrorDetailNotString",
                    api_error("409", "Unknown",
                              json::parse(R"({"z":1,"errors":[{"detail":7}],"a":[1, 2]})")),
                    RpcErrorCode::BadRequest,
                    R"(API Error 409: Unknown (body: {"a":[1,2],"errors":[{"detail":7}],"z":1}))"},
        MappingCase{
            "ApiErrorFirstElementNotObject",
            api_error("400", "Unknown", json::parse(R"({"errors":["x",{"detail":"later"}]})")),
            RpcErrorCode::BadRequest,
            R"(API Error 400: Unknown (body: {"errors":["x",{"detail":"later"}]}))"},
        MappingCase{
            "ApiErrorErrorsNotArray", api_error("400", "d", json{{"errors", {{"detail", "x"}}}}),
            RpcErrorCode::BadRequest, R"(API Error 400: d (body: {"errors":{"detail":"x"}}))"},
        MappingCase{"ApiErrorNullBody", api_error("502", "Empty response", nullptr),
                    RpcErrorCode::BadRequest, "API Error 502: Empty response (body: null)"},
        MappingCase{"ApiErrorTextBody", api_error("500", "Bad", json("<html>\"x\"\n</html>")),
                    RpcErrorCode::BadRequest,
                    R"(API Error 500: Bad (body: "<html>\"x\"\n</html>"))"},
        MappingCase{"ApiErrorBodyNotUtf8",
                    api_error("500", "Bad",
                              json(std::string("a\xff"
                                               "b"))),
                    RpcErrorCode::BadRequest,
                    "API Error 500: Bad (body: \"a\xEF\xBF\xBD"
                    "b\")"},
        coded("TokenExpired", ClientErrorKind::TokenExpired, "Token expired"),
        coded("TokenNotAllowed", ClientErrorKind::TokenNotAllowed, "Token not allowed"),
        coded("TokenFormatInvalid", ClientErrorKind::TokenFormatInvalid, "Token format invalid"),
        coded("LicenseSuspended", ClientErrorKind::LicenseSuspended, "License suspended"),
        coded("LicenseExpired", ClientErrorKind::LicenseExpired, "License expired"),
        coded("LicenseNotAllowed", ClientErrorKind::LicenseNotAllowed, "License not allowed"),
        coded("LicenseKeyInvalid", ClientErrorKind::LicenseKeyInvalid, "License key invalid"),
        coded("LicenseTokenInvalid", ClientErrorKind::LicenseTokenInvalid, "License token invalid"),
        coded("MachineAlreadyActivated", ClientErrorKind::MachineAlreadyActivated,
              "Machine already activated"),
        coded("MachineLimitExceeded", ClientErrorKind::MachineLimitExceeded,
              "Machine limit exceeded"),
        coded("ProcessLimitExceeded", ClientErrorKind::ProcessLimitExceeded,
              "Process limit exceeded"),
        coded("ComponentConflict", ClientErrorKind::ComponentConflict, "Component conflict"),
        coded("ComponentAlreadyActivated", ClientErrorKind::ComponentAlreadyActivated,
              "Component already activated"),
        coded("EnvironmentError", ClientErrorKind::EnvironmentError, "Environment error"),
        coded("HeartbeatDead", ClientErrorKind::HeartbeatDead, "Heartbeat dead"),
        // The reset time the service sent, else the wait it asked for, else neither.
        MappingCase{"RateLimitExceeded", rate_limited(1767225605, 9),
                    RpcErrorCode::InternalServerError,
                    "Rate limit exceeded: the service allows the next request at "
                    "2026-01-01T00:00:05Z"},
        MappingCase{"RateLimitWithRetryAfterOnly", rate_limited(0, 9),
                    RpcErrorCode::InternalServerError,
                    "Rate limit exceeded: the service allows the next request in 9 seconds"},
        MappingCase{"RateLimitWithOneSecondToWait", rate_limited(0, 1),
                    RpcErrorCode::InternalServerError,
                    "Rate limit exceeded: the service allows the next request in 1 second"},
        MappingCase{"RateLimitWithAResetBeyondYear9999", rate_limited(253402300800, 0),
                    RpcErrorCode::InternalServerError, "Rate limit exceeded"},
        MappingCase{"RateLimitWithoutTimes", rate_limited(0, 0), RpcErrorCode::InternalServerError,
                    "Rate limit exceeded"},
        // The license module's server errors are ApiError of the same members, in the same words.
        MappingCase{
            "ServerError",
            server_error("503 Service Unavailable", "must be a valid email", kServiceErrors),
            RpcErrorCode::InternalServerError,
            "API Error 503 Service Unavailable: must be a valid email"},
        MappingCase{"ServerErrorWithoutDetail",
                    server_error("500 Internal Server Error", "Unknown error",
                                 json{{"errors", json::array()}}),
                    RpcErrorCode::InternalServerError,
                    R"(API Error 500 Internal Server Error: Unknown error (body: {"errors":[]}))"},
        MappingCase{"UnexpectedError",
                    ClientError::with_text(ClientErrorKind::UnexpectedError,
                                           "Failed to build HTTP client: out of memory"),
                    RpcErrorCode::InternalServerError,
                    "Unexpected error: Failed to build HTTP client: out of memory"},
        MappingCase{"TimedOut",
                    ClientError::with_text(ClientErrorKind::TimedOut,
                                           "The service gave no answer within 30 s"),
                    RpcErrorCode::InternalServerError, "The service gave no answer within 30 s"},
        MappingCase{"InvalidUrl", ClientError::with_text(ClientErrorKind::InvalidUrl, ""),
                    RpcErrorCode::InternalServerError, "Invalid URL"},
        texted("UrlParse", ClientErrorKind::UrlParse, "URL parse error: boom"),
        texted("HttpClient", ClientErrorKind::HttpClient, "HTTP client error: boom"),
        texted("JsonError", ClientErrorKind::JsonError, "JSON error: boom"),
        texted("InvalidHeader", ClientErrorKind::InvalidHeader, "Invalid header value: boom"),
        texted("UrlEncode", ClientErrorKind::UrlEncode, "URL encoding error: boom"),
        texted("AnswerNotJson", ClientErrorKind::AnswerNotJson, "boom")),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// The three kinds the mapping describes itself still have display texts of their own.
TEST(ClientErrorDisplay, KindsDescribedByTheMappingKeepTheirOwnTexts) {
    // Uses the error's own detail even though the body has another, whereas describe_client_error
    // would quote "must be a valid email" from the same error.
    EXPECT_EQ(keygen::display_text(api_error("X", "went wrong", kServiceErrors)),
              "API error: went wrong");
    // Code and detail are both dropped here, while the mapping puts them into its message. The
    // same holds for NotFound below.
    EXPECT_EQ(keygen::display_text(ClientError::coded(ClientErrorKind::TokenInvalid, "T", "d")),
              "Token invalid");
    EXPECT_EQ(keygen::display_text(ClientError::coded(ClientErrorKind::NotFound, "N", "d")),
              "Not found");
}

}  // namespace
