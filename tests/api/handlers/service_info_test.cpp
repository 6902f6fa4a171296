/*
 * Runs the two `service_info` procedures through the full router and checks both the ping they
 * send to `/v1/ping` and what they make of its answer. A raw HTTP server stands in for the
 * service, so a case can choose status, header bytes and body freely; in the last test a fake with
 * an account version of its own takes that part. The client configuration is shared state: a test
 * points it at its server before the first call, and the default one is installed again at the
 * end.
 */
#include <gtest/gtest.h>

#include "api/router.hpp"
#include "fake_keygen/fake_keygen.hpp"
#include "keygen/config.hpp"
#include "support/procedure_call.hpp"
#include "support/raw_http_server.hpp"
#include "support/recording_server.hpp"

namespace {

using test_support::call_procedure;
using test_support::RawHttpServer;
using Kind = api::RpcProcedureKind;
using json = nlohmann::json;

// GoogleTest builds a new fixture for each test, so `server.requests()` starts empty and the
// counts below don't depend on which tests ran before. The server is constructed before SetUp
// runs, which needs its address.
class ServiceInfo : public ::testing::Test {
  protected:
    void SetUp() override { test_support::point_client_at(server.base_url()); }
    // The installed configuration outlives the fixture; left in place, it would keep pointing at a
    // server that is gone.
    void TearDown() override { ASSERT_TRUE(keygen::install_config(keygen::default_config())); }

    test_support::ProcedureAnswer call(std::string_view procedure, const json& input = nullptr) {
        return call_procedure(router, Kind::Query, "service_info." + std::string(procedure), input);
    }

    void answer_ping(const std::vector<std::string>& header_lines, const std::string& body) {
        server.respond(RawHttpServer::answer(200, "OK", header_lines, body));
    }

    api::RpcRouter router = api::build_router();
    RawHttpServer server;
};

TEST_F(ServiceInfo, GetServiceInfoSendsThePingAndAnswersEveryMember) {
    // The body is 20 bytes: three blanks, 15 bytes of JSON and two more blanks. `content-length`
    // reports the 20 as received, while `message` holds the 15 left after trimming, kept as text
    // and not parsed.
    answer_ping({"Keygen-Version: 1.7", "Date: Tue, 15 Dec 2026 06:00:00 GMT",
                 "Content-Type: application/json"},
                " \r\n{\"meta\":\"pong\"}\n ");
    auto answer = call("get_service_info");
    ASSERT_TRUE(answer.ok) << answer.message;
    // Comparing the whole dump also catches a member too many or too few. The keys stand in sorted
    // order because nlohmann::json writes objects that way; header names come back in lower case.
    EXPECT_EQ(answer.data.dump(),
              R"({"api_version":"1.7","headers":{"connection":"close","content-length":"20",)"
              R"("content-type":"application/json","date":"Tue, 15 Dec 2026 06:00:00 GMT",)"
              R"("keygen-version":"1.7"},"message":"{\"meta\":\"pong\"}",)"
              R"("timestamp":"Tue, 15 Dec 2026 06:00:00 GMT"})");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request_line, "GET /v1/ping HTTP/1.1");
    EXPECT_EQ(requests[0].header_names(),
              (std::vector<std::string>{"Host", "Accept", "User-Agent", "Keygen-Version",
                                        "Authorization"}));
}

struct InfoCase {
    const char* name;
    std::vector<std::string> header_lines;
    std::string body;
    // Null means that no readable header was found. That differs from an empty string, which a
    // bare `Keygen-Version:` gives.
    json api_version;
    json timestamp;
    std::string message;
};

TEST_F(ServiceInfo, HeadersAndBodyAreReadByTheirRules) {
    // A version header that can't be read is passed over for the next name: with a non-ASCII or
    // control byte in `Keygen-Version`, the answer is 1.9 from `X-Api-Version` or 1.4 from
    // `Api-Version`. The unicode blanks are U+00A0, U+2003 and U+3000. The `b` after `\xFF` needs
    // a literal of its own, as it is a hex digit and would be read as part of the escape.
    const InfoCase cases[] = {
        {"keygen version wins",
         {"X-Api-Version: 1.5", "Keygen-Version: 1.8", "X-Timestamp: t1"},
         "ok",
         "1.8",
         "t1",
         "ok"},
        {"api version last", {"Api-Version: 1.6"}, "", "1.6", nullptr, ""},
        {"date before x-timestamp", {"X-Timestamp: t1", "Date: d1"}, "", nullptr, "d1", ""},
        {"unreadable version falls back",
         {"Keygen-Version: 1.\xC3\xA9", "X-Api-Version: 1.9"},
         "",
         "1.9",
         nullptr,
         ""},
        {"control byte unreadable",
         {"Keygen-Version: 1\x01", "Api-Version: 1.4"},
         "",
         "1.4",
         nullptr,
         ""},
        {"last repeated value",
         {"X-Api-Version: 1.1", "X-Api-Version: 1.2"},
         "",
         "1.2",
         nullptr,
         ""},
        {"empty value readable", {"Keygen-Version:"}, "", "", nullptr, ""},
        {"blank body", {}, " \t\r\n \n", nullptr, nullptr, ""},
        {"unicode blanks", {}, "\xC2\xA0\xE2\x80\x83pong\xE3\x80\x80", nullptr, nullptr, "pong"},
        {"latin1 body",
         {"Content-Type: text/plain; charset=ISO-8859-1"},
         "caf\xE9",
         nullptr,
         nullptr,
         "caf\xC3\xA9"},
        {"invalid utf-8 replaced",
         {"Content-Type: text/plain"},
         "a\xFF"
         "b",
         nullptr,
         nullptr,
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) {
        answer_ping(c.header_lines, c.body);
        auto answer = call("get_service_info");
        ASSERT_TRUE(answer.ok) << c.name << ": " << answer.message;
        EXPECT_EQ(answer.data["api_version"], c.api_version) << c.name;
        EXPECT_EQ(answer.data["timestamp"], c.timestamp) << c.name;
        EXPECT_EQ(answer.data["message"], c.message) << c.name;
        // The two unreadable version values contain byte 0x01 or 0xC3. They must be kept out of
        // the `headers` object as well, not just out of `api_version`.
        for (const auto& [name, value] : answer.data["headers"].items())
            EXPECT_EQ(value.get<std::string>().find_first_of("\x01\xC3"), std::string::npos)
                << c.name << " " << name;
    }
}

TEST_F(ServiceInfo, ProductCodesNeedVersionOnePointEightCountedByComponents) {
    struct Case {
        std::optional<std::string> version;
        bool supported;
    };
    // Components compare as numbers from the left: "1.10" passes because 10 is above 8, "1.08"
    // equals 1.8, and "1.7.99" fails at its second component. "1" falls short without a second
    // component, while "10" passes on the first. The last entry has a component too large for 64
    // bits, which must still count as large. A missing header means supported; an empty or
    // non-numeric one does not.
    const Case cases[] = {
        {std::nullopt, true}, {"1.8", true},     {"1.9", true},
        {"1.8.1", true},      {"2.0", true},     {"1.10", true},
        {"10", true},         {"1.08", true},    {"1.7", false},
        {"1", false},         {"1.7.99", false}, {"0.9", false},
        {"", false},          {"abc", false},    {"1.99999999999999999999", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        if (c.version) lines.push_back("Keygen-Version: " + *c.version);
        answer_ping(lines, "");
        auto answer = call("supports_product_code");
        ASSERT_TRUE(answer.ok) << answer.message;
        EXPECT_EQ(answer.data, json(c.supported)) << c.version.value_or("(none)");
        // The service echoes a version asked for, so this ping asks for none.
        EXPECT_EQ(server.requests().back().header_names(),
                  (std::vector<std::string>{"Host", "Accept", "User-Agent", "Authorization"}));
    }
}

TEST_F(ServiceInfo, FailuresCarryTheContextOfTheProcedure) {
    struct Case {
        const char* procedure;
        int status;
        std::string body;
        int code;
        std::string message;
    };
    // The code follows the kind of error and not always the HTTP status: 403 with `TOKEN_INVALID`
    // is answered as 401. An error body without an `errors` list is quoted in the message.
    const Case cases[] = {
        {"get_service_info", 404, R"({"errors":[{"code":"NOT_FOUND","detail":"gone"}]})", 404,
         "Failed to get service info: Resource not found NOT_FOUND: gone"},
        {"supports_product_code", 403, R"({"errors":[{"code":"TOKEN_INVALID","detail":"bad"}]})",
         401,
         "Failed to check product code support: The account's API token was refused "
         "(TOKEN_INVALID): bad"},
        {"get_service_info", 401, R"({"errors":[{"code":"TOKEN_MISSING","detail":"none"}]})", 401,
         "Failed to get service info: The account's API token was refused (TOKEN_MISSING): none"},
        {"supports_product_code", 500, "{}", 500,
         "Failed to check product code support: API Error 500 Internal Server Error: Unknown "
         "error (body: {})"},
    };
    for (const auto& c : cases) {
        // The reason phrase sent is "X", yet the 500 case expects "Internal Server Error", so that
        // text has to come from the status number.
        server.respond(RawHttpServer::answer(c.status, "X", {}, c.body));
        auto answer = call(c.procedure);
        ASSERT_FALSE(answer.ok) << c.procedure;
        EXPECT_EQ(answer.code, c.code) << c.procedure;
        EXPECT_EQ(answer.message, c.message);
    }

    // With no listener on the port there is no HTTP status to pass on, so the failure is reported
    // as 500 under the same context prefix.
    test_support::point_client_at("http://127.0.0.1:" +
                                  std::to_string(test_support::closed_port()));
    auto refused = call("get_service_info");
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, 500);
    EXPECT_TRUE(refused.message.starts_with("Failed to get service info: HTTP client error: "))
        << refused.message;
    EXPECT_EQ(refused.message.find("test-token"), std::string::npos);
}

TEST_F(ServiceInfo, InputOtherThanNullIsRefusedBeforeAnyRequest) {
    for (const char* procedure : {"get_service_info", "supports_product_code"}) {
        // Even an empty object or array is refused, since the procedures take null and nothing
        // else. The check after the loops covers all six calls.
        for (const json& input : {json::object(), json::array(), json("x")}) {
            auto answer = call(procedure, input);
            ASSERT_FALSE(answer.ok);
            EXPECT_EQ(answer.code, 400);
            EXPECT_EQ(answer.message, "error deserializing procedure arguments");
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

// The service answers in the version a request asks for: only the account's own version, learnt
// by a ping that asks for none, tells whether product codes are there.
TEST(ServiceInfoAgainstFake, ProductCodesFollowTheAccountsOwnVersion) {
    struct Case {
        std::string account_version;
        bool supported;
    };
    const Case cases[] = {{"1.8", true}, {"1.7", false}, {"1.10", true}};
    api::RpcRouter router = api::build_router();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account_version);
        // Each case gets a fake of its own, so `received()` lists the two pings of that case
        // alone, and the client has to be pointed at the new address.
        fake_keygen::FakeKeygen fake({.api_version = c.account_version});
        test_support::point_client_at(fake.base_url());
        auto supported =
            call_procedure(router, Kind::Query, "service_info.supports_product_code", nullptr);
        ASSERT_TRUE(supported.ok) << supported.message;
        EXPECT_EQ(supported.data, json(c.supported));
        auto info = call_procedure(router, Kind::Query, "service_info.get_service_info", nullptr);
        ASSERT_TRUE(info.ok) << info.message;
        // This ping asks for a version and gets it echoed, so 1.7 comes back even for the accounts
        // at 1.8 and 1.10. Deciding product code support from this value would give false for
        // both.
        EXPECT_EQ(info.data["api_version"], "1.7");
        EXPECT_EQ(info.data["message"], "");
        EXPECT_TRUE(info.data["timestamp"].is_string());
        EXPECT_EQ(fake.received(), (std::vector<std::string>{"GET /v1/ping", "GET /v1/ping"}));
    }
    ASSERT_TRUE(keygen::install_config(keygen::default_config()));
}

}  // namespace
