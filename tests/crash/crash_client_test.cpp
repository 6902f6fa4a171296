#include "crash/crash_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/eventually.hpp"
#include "support/recording_server.hpp"

using crash::CrashClient;
using crash::parse_dsn;
using test_support::RecordingServer;

namespace {

TEST(CrashDsn, ParsesAndRefuses) {
    struct Case {
        const char* text;
        bool ok;
        const char* envelope_url;
    } cases[] = {
        {"https://0123456789abcdef0123456789abcdef@o1.ingest.example/4242", true,
         "https://o1.ingest.example/api/4242/envelope/"},
        {"http://key@127.0.0.1:8080/7", true, "http://127.0.0.1:8080/api/7/envelope/"},
        {"https://key@host.example/sub/path/9", true,
         "https://host.example/sub/path/api/9/envelope/"},
        {"https://key:secret@host.example/9", true, "https://host.example/api/9/envelope/"},
        {"ftp://key@host/1", false, ""},
        {"https://host.example/1", false, ""},
        {"https://key@host.example/", false, ""},
        {"https://key@host.example/abc", false, ""},
        {"not a dsn", false, ""},
        {"https://@host.example/1", false, ""},
    };
    for (const auto& c : cases) {
        auto dsn = parse_dsn(c.text);
        ASSERT_EQ(dsn.has_value(), c.ok) << c.text;
        if (dsn) {
            EXPECT_EQ(dsn->envelope_url(), c.envelope_url) << c.text;
        } else {
            EXPECT_EQ(dsn.error(), "invalid value for DSN");
        }
    }
}

TEST(CrashClientTest, EmptyDsnSendsNothing) {
    auto client = CrashClient::create("", "quorlan@0.2.4");
    ASSERT_TRUE(client);
    EXPECT_FALSE((*client)->enabled());
    (*client)->capture_fatal("boom");  // returns at once, nothing to send to
}

TEST(CrashClientTest, FatalErrorIsSentAsEnvelopeWithRelease) {
    RecordingServer server;
    server.respond({200, "{}", "application/json", {}});
    std::string dsn = "http://abc123@127.0.0.1:" + std::to_string(server.port()) + "/42";
    auto client = CrashClient::create(dsn, "quorlan@0.2.4");
    ASSERT_TRUE(client);
    (*client)->add_breadcrumb({{"category", "ui"}, {"message", "clicked"}});
    (*client)->capture_fatal("Failed to setup app: broken");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/42/envelope/");
    EXPECT_EQ(r.header("Content-Type"), "application/x-sentry-envelope");
    EXPECT_NE(r.header("X-Sentry-Auth").find("sentry_key=abc123"), std::string::npos);
    auto first_break = r.body.find('\n');
    auto header = nlohmann::json::parse(r.body.substr(0, first_break));
    EXPECT_EQ(header["dsn"], dsn);
    auto second_break = r.body.find('\n', first_break + 1);
    auto item =
        nlohmann::json::parse(r.body.substr(first_break + 1, second_break - first_break - 1));
    EXPECT_EQ(item["type"], "event");
    auto payload = r.body.substr(second_break + 1, item["length"].get<std::size_t>());
    auto event = nlohmann::json::parse(payload);
    EXPECT_EQ(event["release"], "quorlan@0.2.4");
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "Failed to setup app: broken");
    EXPECT_EQ(event["breadcrumbs"]["values"][0]["message"], "clicked");
    EXPECT_EQ(header["event_id"], event["event_id"]);
}

TEST(CrashClientTest, PageEnvelopeIsForwardedUnchanged) {
    RecordingServer server;
    auto client =
        CrashClient::create("http://k@127.0.0.1:" + std::to_string(server.port()) + "/5", "r@1");
    ASSERT_TRUE(client);
    const std::string envelope =
        "{\"event_id\":\"x\"}\n{\"type\":\"event\"}\n{\"message\":\"m\"}\n";
    (*client)->send_envelope(envelope);
    test_support::eventually([&] { return !server.requests().empty(); });
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, envelope);
}

}  // namespace
