/*
 * Checks how an error answer of the service becomes a keygen error with a kind, code, detail and
 * text. Most tests build a Response by hand and pass it to classify_error_answer, with tables that
 * pair a status and body with the expected outcome. Two tests send real requests through
 * request_with to a RecordingServer, to show that the same rules apply on the way through the
 * client. The status leads: 429 and the 5xx range have kinds of their own, and elsewhere the first
 * error's code refines the choice, provided that the body can be read as JSON.
 */
#include <gtest/gtest.h>

#include "keygen/client.hpp"
#include "support/recording_server.hpp"

namespace {

using keygen::ClientErrorKind;
using Kind = ClientErrorKind;

// Stands in for an answer off the wire; without headers it has no content type, which changes how
// an unreadable body is described.
keygen::Response answer(long status, std::string body, keygen::Headers headers = {}) {
    keygen::Response response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

std::string errors_body(const std::string& code, const std::string& detail = "the detail") {
    // Code and detail are pasted in without escaping, so a quote or backslash in them would alter
    // or break the JSON.
    return R"({"errors":[{"code":")" + code + R"(","detail":")" + detail + R"(","title":"t"}]})";
}

/// An account's configuration with the server as its service.
keygen::ClientConfig account_config(const test_support::RecordingServer& server) {
    keygen::ClientConfig config = keygen::default_config();
    // The default configuration is kept apart from this address and the account flag, so requests
    // go to the test's server.
    config.api_url = server.base_url();
    config.for_account = true;
    return config;
}

struct CodedCase {
    long status;
    std::string code;
    Kind kind;
};

TEST(ErrorClassification, FirstErrorCodesChooseTheKindByStatus) {
    // Code and status count together. TOKEN_INVALID is TokenInvalid under 403 and 401 but
    // LicenseTokenInvalid under 422, and NOT_FOUND is NotFound under 404 but ApiError under 403. A
    // pair without a kind of its own, such as 404 with TOKEN_EXPIRED, ends as ApiError.
    const CodedCase cases[] = {
        {403, "TOKEN_INVALID", Kind::TokenInvalid},
        {403, "TOKEN_EXPIRED", Kind::TokenExpired},
        {403, "TOKEN_NOT_ALLOWED", Kind::TokenNotAllowed},
        {403, "TOKEN_FORMAT_INVALID", Kind::TokenFormatInvalid},
        {403, "LICENSE_SUSPENDED", Kind::LicenseSuspended},
        {403, "LICENSE_EXPIRED", Kind::LicenseExpired},
        {403, "LICENSE_NOT_ALLOWED", Kind::LicenseNotAllowed},
        {403, "NOT_FOUND", Kind::ApiError},
        {404, "NOT_FOUND", Kind::NotFound},
        // The refusal of the account's token, whichever way the service words it.
        {401, "TOKEN_INVALID", Kind::TokenInvalid},
        {401, "TOKEN_MISSING", Kind::TokenInvalid},
        {401, "TOKEN_FORMAT_INVALID", Kind::TokenInvalid},
        {401, "LICENSE_INVALID", Kind::LicenseKeyInvalid},
        {422, "TOKEN_INVALID", Kind::LicenseTokenInvalid},
        {422, "LICENSE_INVALID", Kind::LicenseKeyInvalid},
        {422, "FINGERPRINT_TAKEN", Kind::MachineAlreadyActivated},
        {422, "COMPONENTS_FINGERPRINT_TAKEN", Kind::ComponentAlreadyActivated},
        {422, "COMPONENTS_FINGERPRINT_CONFLICT", Kind::ComponentConflict},
        {422, "MACHINE_LIMIT_EXCEEDED", Kind::MachineLimitExceeded},
        {422, "MACHINE_PROCESS_LIMIT_EXCEEDED", Kind::ProcessLimitExceeded},
        {422, "MACHINE_HEARTBEAT_DEAD", Kind::HeartbeatDead},
        {422, "PROCESS_HEARTBEAT_DEAD", Kind::HeartbeatDead},
        {400, "ENVIRONMENT_INVALID", Kind::EnvironmentError},
        {400, "ENVIRONMENT_NOT_SUPPORTED", Kind::EnvironmentError},
        {404, "TOKEN_EXPIRED", Kind::ApiError},
        {422, "not_found", Kind::ApiError},
        {422, "VALUE_INVALID", Kind::ApiError},
    };
    for (const auto& c : cases) {
        std::string body = errors_body(c.code);
        auto error = keygen::classify_error_answer(answer(c.status, body));
        EXPECT_EQ(error.kind, c.kind) << c.status << " " << c.code;
        // The service's code is kept as sent even where the kind falls back to ApiError, so it is
        // not lost to the caller.
        EXPECT_EQ(error.code, c.code) << c.status << " " << c.code;
        EXPECT_EQ(error.detail, "the detail") << c.status << " " << c.code;
        // The parsed body is checked for the fallback kind, where no specific kind explains the
        // refusal.
        if (c.kind == Kind::ApiError) {
            EXPECT_EQ(error.body, nlohmann::json::parse(body));
        }
    }
}

// The code is the same for all cases, API_ERROR, so the table holds just the detail that varies.
struct FallbackCase {
    long status;
    std::string body;
    std::string detail;
};

TEST(ErrorClassification, AnUnreadableFirstErrorFallsBackToApiError) {
    // Here the status decides the detail: 403 gives a fixed text, even when the first error has a
    // detail but no code, while the other statuses give the body written compactly, so "[1, 2]"
    // becomes "[1,2]". A detail that is not a string makes the whole first error unreadable: 404
    // with NOT_FOUND and the number 7 is not NotFound.
    const FallbackCase cases[] = {
        {403, "{}", "Unknown error"},
        {403, R"({"errors":[{"detail":"no code"}]})", "Unknown error"},
        {403, R"({"errors":[]})", "Unknown error"},
        {422, "{}", "{}"},
        {404, R"({"errors":[{"code":"NOT_FOUND","detail":7}]})",
         R"({"errors":[{"code":"NOT_FOUND","detail":7}]})"},
        {400, R"({"errors":"x"})", R"({"errors":"x"})"},
        {409, R"({"errors":["x"]})", R"({"errors":["x"]})"},
        {400, "[1, 2]", "[1,2]"},
        {499, "null", "null"},
    };
    for (const auto& c : cases) {
        auto error = keygen::classify_error_answer(answer(c.status, c.body));
        EXPECT_EQ(error.kind, Kind::ApiError) << c.status << " " << c.body;
        EXPECT_EQ(error.code, "API_ERROR") << c.status << " " << c.body;
        EXPECT_EQ(error.detail, c.detail) << c.status << " " << c.body;
        // The body is kept parsed, also when it is an array or null rather than an object.
        EXPECT_EQ(error.body, nlohmann::json::parse(c.body)) << c.status << " " << c.body;
    }
}

TEST(ErrorClassification, ServerErrorsNameTheStatusAndTheServicesDetailNotItsBody) {
    struct Case {
        long status;
        std::string body;
        std::string code;
        std::string text;
    };
    // Longer than the 200 bytes kept of a quoted body, to show that a detail is given in full.
    const std::string long_detail(300, 'd');
    // The code is the status with its standard phrase, or the number alone for 599, and a
    // NOT_FOUND in the body does not change the kind. A quoted body is cut after 200 bytes: the
    // text before the first x is 21 bytes long, which leaves 179 of the 400 and then three dots.
    // An empty body without a content type counts as null.
    const Case cases[] = {
        {500, errors_body("NOT_FOUND", "Something went wrong"), "500 Internal Server Error",
         "API Error 500 Internal Server Error: Something went wrong"},
        {503, R"({"errors":[{"detail":")" + long_detail + R"("}],"meta":{"id":"x"}})",
         "503 Service Unavailable", "API Error 503 Service Unavailable: " + long_detail},
        // No detail to give: the body, written compactly and cut short.
        {503, R"({ "b": 1, "a": [true] })", "503 Service Unavailable",
         R"(API Error 503 Service Unavailable: Unknown error (body: {"a":[true],"b":1}))"},
        {502, R"({"errors":[],"html":")" + std::string(400, 'x') + R"("})", "502 Bad Gateway",
         R"(API Error 502 Bad Gateway: Unknown error (body: {"errors":[],"html":")" +
             std::string(200 - 21, 'x') + "...)"},
        {599, "null", "599", "API Error 599: Unknown error (body: null)"},
        {500, "", "500 Internal Server Error",
         "API Error 500 Internal Server Error: Unknown error (body: null)"},
    };
    for (const auto& c : cases) {
        auto error = keygen::classify_error_answer(answer(c.status, c.body));
        EXPECT_EQ(error.kind, Kind::ServerError) << c.status;
        EXPECT_EQ(error.code, c.code) << c.status;
        // The body labels a failure here because several cases share a status.
        EXPECT_EQ(keygen::operator_text(error), c.text) << c.body;
    }
}

// The license module reads every refusal by its status alone; a server error still reads the
// same there, under the module's own procedure code (ApiError: 400).
TEST(ErrorClassification, AServerErrorReadsAlikeInEveryModule) {
    test_support::RecordingServer server;
    const keygen::ClientConfig config = account_config(server);
    keygen::Request get;
    get.segments = {"licenses", "l1"};
    // Covers the ways a server error's text is made: from a detail, from a body without one, and
    // from an empty body.
    const std::pair<std::string, std::string> cases[] = {
        {errors_body("INTERNAL", "Something went wrong"),
         "API Error 500 Internal Server Error: Something went wrong"},
        {R"({"errors":[]})",
         R"(API Error 500 Internal Server Error: Unknown error (body: {"errors":[]}))"},
        {"", "API Error 500 Internal Server Error: Unknown error (body: null)"},
    };
    for (const auto& [body, text] : cases) {
        // The answer is set once per case and serves both requests below, so any difference
        // between the two errors comes from the policy.
        server.respond({.status = 500, .body = body, .content_type = "application/vnd.api+json"});
        auto service = keygen::request_with(config, get);
        // The third argument changes how a refusal is sorted: the same 500 is ServerError without
        // it and ApiError with it, while the operator's text stays the same.
        auto license = keygen::request_with(config, get, keygen::kLicensePolicy);
        ASSERT_FALSE(service) << body;
        ASSERT_FALSE(license) << body;
        EXPECT_EQ(service.error().kind, Kind::ServerError) << body;
        EXPECT_EQ(license.error().kind, Kind::ApiError) << body;
        EXPECT_EQ(keygen::operator_text(service.error()), text);
        EXPECT_EQ(keygen::operator_text(license.error()), text);
    }
}

TEST(ErrorClassification, RateLimitValuesComeFromTheHeaders) {
    struct Case {
        const char* name;
        std::string body;
        keygen::Headers headers;
        keygen::RateLimit limit;
    };
    // The body plays no part in these cases: a known code and an empty array both give
    // RateLimitExceeded. A value that cannot be read becomes zero or an empty text and does not
    // spoil the others. "+61" is 61, but a lone plus, "-1" and "12s" give 0. 4294967296 is one
    // past 32 bits and also gives 0, neither wrapped nor capped, while retry_after holds the full
    // 64 bits. A header that is absent reads as zero too.
    const Case cases[] = {
        {"readable",
         errors_body("TOKEN_INVALID"),
         {{"x-ratelimit-window", "1 minute"},
          {"x-ratelimit-count", "+61"},
          {"x-ratelimit-limit", "60"},
          {"x-ratelimit-remaining", "4294967296"},  // beyond 32 bits
          {"x-ratelimit-reset", "1700000000"},
          {"retry-after", "12s"}},  // not a number
         {.window = "1 minute",
          .count = 61,
          .limit = 60,
          .remaining = 0,
          .reset = 1700000000,
          .retry_after = 0}},
        {"unreadable",
         "[]",
         {{"x-ratelimit-window", "1\x01m"},
          {"x-ratelimit-count", "-1"},
          {"x-ratelimit-limit", "+"},
          {"retry-after", "18446744073709551615"}},
         {.window = "",
          .count = 0,
          .limit = 0,
          .remaining = 0,
          .reset = 0,
          .retry_after = 18446744073709551615u}},
    };
    for (const auto& c : cases) {
        auto error = keygen::classify_error_answer(answer(429, c.body, c.headers));
        EXPECT_EQ(error.kind, Kind::RateLimitExceeded) << c.name;
        EXPECT_EQ(error.rate_limit.window, c.limit.window) << c.name;
        EXPECT_EQ(error.rate_limit.count, c.limit.count) << c.name;
        EXPECT_EQ(error.rate_limit.limit, c.limit.limit) << c.name;
        EXPECT_EQ(error.rate_limit.remaining, c.limit.remaining) << c.name;
        EXPECT_EQ(error.rate_limit.reset, c.limit.reset) << c.name;
        EXPECT_EQ(error.rate_limit.retry_after, c.limit.retry_after) << c.name;
    }
}

// A body that cannot be parsed takes precedence over the status: 502 and 429 would otherwise be
// ServerError and RateLimitExceeded.
TEST(ErrorClassification, AnErrorBodyThatIsNotJsonSaysSoWithoutQuotingIt) {
    struct Case {
        long status;
        std::string body;
        keygen::Headers headers;
        std::string text;
    };
    // The wording depends on the cause. Text under a content type that is not JSON, or under none,
    // is "not JSON"; a cut-off body that claims to be JSON is "not valid JSON"; the byte FF can
    // never occur in UTF-8; and an empty body is named as such. The content type is repeated
    // exactly as received, capitals included.
    const Case cases[] = {
        {502,
         "<html>Bad gateway</html>",
         {{"content-type", "text/html; charset=utf-8"}},
         "The service's answer is not JSON (status 502, content type text/html; charset=utf-8)"},
        {429, "slow down", {}, "The service's answer is not JSON (status 429, no content type)"},
        {403,
         R"({"errors":[{"code":"TOKEN_)",
         {{"content-type", "application/vnd.api+json"}},
         "The service's answer is not valid JSON (status 403, content type "
         "application/vnd.api+json)"},
        {422,
         "{\"errors\":[{\"detail\":\"\xFF\"}]}",
         {{"content-type", "application/vnd.api+json"}},
         "The service's answer is not UTF-8 text (status 422, content type "
         "application/vnd.api+json)"},
        {400,
         "",
         {{"content-type", "Application/Problem+JSON"}},
         "The service's answer is empty (status 400, content type Application/Problem+JSON)"},
    };
    for (const auto& c : cases) {
        auto error = keygen::classify_error_answer(answer(c.status, c.body, c.headers));
        EXPECT_EQ(error.kind, Kind::AnswerNotJson) << c.status;
        EXPECT_EQ(keygen::display_text(error), c.text);
    }
}

TEST(ErrorClassification, RequestsClassifyEveryAnswerFrom400To599) {
    test_support::RecordingServer server;
    const keygen::ClientConfig config = account_config(server);
    keygen::Request get;
    // The segments are the parts of the request's path, here a single policy.
    get.segments = {"policies", "p1"};
    struct Case {
        int status;
        std::string body;
        Kind kind;
    };
    // 400 and 599 are the two ends of the range treated as errors, and the four cases each lead to
    // a different kind.
    const Case cases[] = {
        {404, errors_body("NOT_FOUND"), Kind::NotFound},
        {429, "{}", Kind::RateLimitExceeded},
        {400, "<html></html>", Kind::AnswerNotJson},
        {599, "{}", Kind::ServerError},
    };
    for (const auto& c : cases) {
        test_support::CannedResponse canned;
        canned.status = c.status;
        canned.body = c.body;
        // Sent with capitals, while the tests above use lower-case names: the limit read below
        // shows that the spelling on the wire does not matter. The header goes out with every case
        // but is checked just for the 429.
        canned.headers = {{"X-RateLimit-Limit", "60"}};
        server.respond(canned);
        auto result = keygen::request_with(config, get);
        // Stops here if a status came back as a success, since reading the error below needs one
        // to be there.
        ASSERT_FALSE(result) << c.status;
        EXPECT_EQ(result.error().kind, c.kind) << c.status;
        if (c.kind == Kind::RateLimitExceeded) {
            EXPECT_EQ(result.error().rate_limit.limit, 60u);
        }
    }
}

}  // namespace
