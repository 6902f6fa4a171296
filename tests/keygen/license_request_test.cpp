/*
 * Checks how a request under the license policy is put on the wire and how its answer is read
 * back, against local test servers. Two parameterized suites and one single test share a pattern:
 * start a server, install a client configuration that points at it, send one request, then put the
 * default configuration back. That configuration is state shared by the whole process, so it is
 * restored before the answer is asserted on; a failed ASSERT leaves the test at once and would
 * otherwise leave later tests aimed at a server that is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keygen/client.hpp"
#include "keygen/config.hpp"
#include "support/procedure_checks.hpp"
#include "support/raw_http_server.hpp"

namespace {

using nlohmann::json;

struct HeaderCase {
    // Also becomes the test name suffix, so it must be unique within the suite and use only
    // letters, digits and underscores.
    std::string label;
    bool with_body;
    bool with_environment;
    bool with_token;
    // Expected names in sending order, without Host and Content-Length; the vectors are compared
    // element by element, so a swapped pair fails.
    std::vector<std::string> names;
};

// Names the case in test output instead of its bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.label;
}

class LicenseRequestHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LicenseRequestHeaders, InTheirOwnOrder) {
    const auto& c = GetParam();
    test_support::RawHttpServer server;
    auto config = test_support::config_for(server.base_url());
    if (c.with_environment) config.environment = "staging";
    if (!c.with_token) config.token.reset();
    // Set in every case, so the case without a token also shows that a license key alone brings no
    // Authorization header.
    config.license_key = "LK-1";
    ASSERT_TRUE(keygen::install_config(config));
    auto answer = keygen::request(
        {.method = c.with_body ? keygen::Method::Post : keygen::Method::Get,
         .segments = {"licenses"},
         .query = keygen::QueryPairs{{"limit", "1"}},
         .body = c.with_body ? std::optional<json>(json{{"data", nullptr}}) : std::nullopt},
        keygen::kLicensePolicy);
    (void)keygen::install_config(keygen::default_config());
    ASSERT_TRUE(answer) << keygen::display_text(answer.error());
    auto requests = server.requests();
    // Must stop the test here on a mismatch, because requests[0] is read below.
    ASSERT_EQ(requests.size(), 1u);
    // curl adds Host and, with a body, Content-Length; only our own headers are compared.
    std::vector<std::string> ours;
    for (const auto& name : requests[0].header_names()) {
        if (name != "Host" && name != "Content-Length") ours.push_back(name);
    }
    EXPECT_EQ(ours, c.names);
    // The name list can't show what a header carries, so the environment's value is checked
    // separately.
    if (c.with_environment) {
        bool found = false;
        for (const auto& [name, value] : requests[0].headers)
            if (name == "Keygen-Environment") found = value == "staging";
        EXPECT_TRUE(found);
    }
}

// A body adds Content-Type after Keygen-Version, and an environment adds Keygen-Environment after
// that; User-Agent and Authorization keep their places at the end.
INSTANTIATE_TEST_SUITE_P(
    Configurations, LicenseRequestHeaders,
    ::testing::Values(
        HeaderCase{
            "get", false, false, true, {"Accept", "Keygen-Version", "User-Agent", "Authorization"}},
        HeaderCase{"post_with_environment",
                   true,
                   true,
                   true,
                   {"Accept", "Keygen-Version", "Content-Type", "Keygen-Environment", "User-Agent",
                    "Authorization"}},
        HeaderCase{"no_token_no_license_key",
                   false,
                   false,
                   false,
                   {"Accept", "Keygen-Version", "User-Agent"}}),
    [](const auto& info) { return info.param.label; });

struct AnswerCase {
    std::string label;
    int status;
    std::string body;
    // For an ApiError this holds the compact dump of the error's body instead; it is not compared
    // when the answer is not JSON.
    std::string value;   // compact JSON of the value, on success
    // Empty selects the success branch of the test.
    std::string code;    // ApiError code, on failure; kNotJson for an answer that is not JSON
    std::string detail;  // ApiError detail, or the text of the answer that is not JSON
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.label;
}

// Cannot collide with a real code, since the expected ApiError codes are the status written as
// digits.
const std::string kNotJson = "not JSON";

class LicenseRequestAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(LicenseRequestAnswers, ClassifiesOnlyByStatus) {
    const auto& c = GetParam();
    test_support::RecordingServer server;
    test_support::point_client_at(server.base_url());
    // Every case is sent as text/plain, even the JSON ones, so a body that parses is accepted
    // whatever its content type says. The answer has to be queued before the request is made.
    server.respond(test_support::text_answer(c.status, c.body, "text/plain"));
    auto answer = keygen::request({.method = keygen::Method::Get, .segments = {"licenses", "x"}},
                                  keygen::kLicensePolicy);
    (void)keygen::install_config(keygen::default_config());
    if (c.code.empty()) {
        ASSERT_TRUE(answer) << keygen::display_text(answer.error());
        // An empty body reads as null, and blanks around the JSON are dropped: " \n{\"a\": 1}\n "
        // comes back as {"a":1}.
        EXPECT_EQ(answer->dump(), c.value);
        return;
    }
    ASSERT_FALSE(answer);
    // Checked ahead of the ApiError branch because an unparsable body wins over the status: 500
    // with "<p>x</p>" is AnswerNotJson, while 418 with no body is an ApiError.
    if (c.code == kNotJson) {
        EXPECT_EQ(answer.error().kind, keygen::ClientErrorKind::AnswerNotJson);
        EXPECT_EQ(keygen::display_text(answer.error()), c.detail);
        return;
    }
    EXPECT_EQ(answer.error().kind, keygen::ClientErrorKind::ApiError);
    // The code comes from the status, not from the body: the 422 case sends "code":"X" and still
    // expects "422".
    EXPECT_EQ(answer.error().code, c.code);
    // The first error's detail is used when there is one; with an empty errors array, 409 falls
    // back to "Conflict", and 599 to "Unknown error".
    EXPECT_EQ(answer.error().detail, c.detail);
    // nlohmann::json keeps object keys sorted, so the 422 body sent with detail first is dumped
    // with code first.
    EXPECT_EQ(answer.error().body.dump(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LicenseRequestAnswers,
    ::testing::Values(
        AnswerCase{"no_content", 204, "", "null", "", ""},
        AnswerCase{"empty_ok", 200, "", "null", "", ""},
        AnswerCase{"text_ok", 200, "ok", "", kNotJson,
                   "The service's answer is not JSON (status 200, content type text/plain)"},
        AnswerCase{"json_with_blanks", 201, " \n{\"a\": 1}\n ", "{\"a\":1}", "", ""},
        AnswerCase{"bytes_not_utf8", 200, "ok\xFF\xC3", "", kNotJson,
                   "The service's answer is not JSON (status 200, content type text/plain)"},
        AnswerCase{"first_error_detail", 422,
                   R"({"errors":[{"detail":"is invalid","code":"X"},{"detail":"second"}]})",
                   R"({"errors":[{"code":"X","detail":"is invalid"},{"detail":"second"}]})", "422",
                   "is invalid"},
        AnswerCase{"empty_errors", 409, R"({"errors":[]})", R"({"errors":[]})", "409", "Conflict"},
        AnswerCase{"teapot", 418, "", "null", "418", "I'm a teapot"},
        AnswerCase{"html_page", 500, "<p>x</p>", "", kNotJson,
                   "The service's answer is not JSON (status 500, content type text/plain)"},
        AnswerCase{"redirect_is_refused", 302, "", "null", "302", "Found"},
        AnswerCase{"unknown_status", 299, "x", "", kNotJson,
                   "The service's answer is not JSON (status 299, content type text/plain)"},
        AnswerCase{"unlisted_status", 599, "", "null", "599", "Unknown error"}),
    [](const auto& info) { return info.param.label; });

// A refusal by the rate limit is read as in every other module, with the moment it ends.
TEST(LicenseRequestRateLimit, ARefusalCarriesTheServicesLimit) {
    test_support::RecordingServer server;
    test_support::point_client_at(server.base_url());
    // A 429 gets an error kind of its own, so it doesn't fit the table above, where failures end
    // as ApiError or AnswerNotJson.
    server.respond({.status = 429,
                    .body = R"({"errors":[{"title":"Too many requests"}]})",
                    .headers = {{"X-RateLimit-Reset", "1767225605"}, {"Retry-After", "9"}}});
    auto answer = keygen::request({.method = keygen::Method::Get, .segments = {"licenses", "x"}},
                                  keygen::kLicensePolicy);
    (void)keygen::install_config(keygen::default_config());
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, keygen::ClientErrorKind::RateLimitExceeded);
    // Both limits arrive as header text and are expected as numbers, "9" as 9.
    EXPECT_EQ(answer.error().rate_limit.reset, 1767225605u);
    EXPECT_EQ(answer.error().rate_limit.retry_after, 9u);
}

}  // namespace
