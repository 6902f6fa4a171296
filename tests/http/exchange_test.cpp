#include "http/exchange.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/recording_server.hpp"

namespace {

using test_support::CannedResponse;
using test_support::RecordingServer;

CannedResponse redirect_to(const std::string& url) {
    return {
        .status = 302, .body = "", .content_type = "text/plain", .headers = {{"Location", url}}};
}

TEST(HttpExchange, ARedirectIsAnAnswerUnlessHttpsRedirectsAreFollowed) {
    RecordingServer target;
    RecordingServer server;
    server.respond(redirect_to(target.base_url() + "/file"));

    auto plain = http::exchange({.url = server.base_url() + "/start"});
    ASSERT_TRUE(plain) << plain.error().text;
    EXPECT_EQ(plain->status, 302);
    EXPECT_NE(
        std::find(plain->headers.begin(), plain->headers.end(),
                  std::pair<std::string, std::string>("location", target.base_url() + "/file")),
        plain->headers.end());

    // The download's redirects may only lead to https, never to plain http.
    auto download = http::exchange({.url = server.base_url() + "/start",
                                    .timeout_seconds = 0,
                                    .connect_timeout_seconds = 30,
                                    .follow_https_redirects = true});
    ASSERT_FALSE(download);
    EXPECT_EQ(download.error().kind, http::ErrorKind::Transfer);
    EXPECT_TRUE(target.requests().empty());
}

TEST(HttpExchange, SendsOnlyTheHeadersGivenAndReportsEachChunk) {
    RecordingServer server;
    server.respond({.status = 200, .body = std::string(100000, 'x'), .content_type = "text/plain"});
    std::size_t received = 0;
    std::optional<std::uint64_t> announced;
    auto answer =
        http::exchange({.method = "POST",
                        .url = server.base_url() + "/upload",
                        .headers = {{"X-Kind", "test"}},
                        .body = "payload",
                        .on_chunk = [&](std::size_t n, std::optional<std::uint64_t> total) {
                            received += n;
                            announced = total;
                        }});
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->body.size(), 100000u);
    EXPECT_EQ(received, 100000u);
    EXPECT_EQ(announced, 100000u);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.body, "payload");
    EXPECT_EQ(request.header("X-Kind"), "test");
    for (const char* absent : {"Accept", "Content-Type", "Expect"})
        EXPECT_FALSE(request.has_header(absent)) << absent;
}

TEST(HttpExchange, AControlByteInAHeaderSendsNothing) {
    RecordingServer server;
    auto answer = http::exchange(
        {.url = server.base_url(), .headers = {{"Authorization", "Bearer a\nSECRET"}}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, http::ErrorKind::InvalidHeader);
    EXPECT_EQ(answer.error().text, "failed to parse header value");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
