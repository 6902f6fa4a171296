/*
 * Runs http::exchange against servers the tests start themselves and checks the answer or the
 * error that comes back. A test gives its server an answer first, then makes the exchange, then
 * looks at the result and often at what the server saw. RecordingServer serves the tests that
 * inspect the requests received, and RawHttpServer those that need exact response bytes, such as
 * chunk framing or a body without end.
 */
#include "http/exchange.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/raw_http_server.hpp"
#include "support/recording_server.hpp"

namespace {

using test_support::CannedResponse;
using test_support::RawHttpServer;
using test_support::RecordingServer;

CannedResponse redirect_to(const std::string& url) {
    return {
        .status = 302, .body = "", .content_type = "text/plain", .headers = {{"Location", url}}};
}

TEST(HttpExchange, ARedirectIsAnAnswerUnlessHttpsRedirectsAreFollowed) {
    RecordingServer target;
    RecordingServer server;
    // The redirect leads to a second server, so that server's own request record shows whether the
    // redirect was followed.
    server.respond(redirect_to(target.base_url() + "/file"));

    auto plain = http::exchange({.url = server.base_url() + "/start"});
    ASSERT_TRUE(plain) << plain.error().text;
    EXPECT_EQ(plain->status, 302);
    // The whole pair is compared, and its name in lower case although redirect_to writes
    // "Location": callers look header names up in lower case.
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
    // The target's address is plain http, so following the redirect fails as a transfer error
    // instead of handing back the 302.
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
                            // Adding up n holds for any split of the body, and it would overshoot
                            // 100000 if n were a running total over several calls.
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
    // HTTP client libraries commonly add such headers to a POST by themselves, so their absence
    // has to be checked by name.
    for (const char* absent : {"Accept", "Content-Type", "Expect"})
        EXPECT_FALSE(request.has_header(absent)) << absent;
}

TEST(HttpExchange, ABodyOverTheLimitIsRefused) {
    constexpr std::size_t kLimit = 1000;
    struct Case {
        const char* name;
        std::string answer;
        bool refused;
    };
    const auto with_length = [](std::size_t size) {
        return RawHttpServer::answer(200, "OK", {}, std::string(size, 'x'));
    };
    // No length is announced here, so the excess shows only while reading. For 1001 bytes the
    // chunks hold 500 and 501: neither passes the limit alone, and their sizes have to be added
    // up.
    const auto chunked = [](std::size_t size) {
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
               RawHttpServer::chunk(std::string(size / 2, 'x')) +
               RawHttpServer::chunk(std::string(size - size / 2, 'x')) + "0\r\n\r\n";
    };
    const Case cases[] = {
        {"announced, at the limit", with_length(kLimit), false},
        {"announced, one byte over", with_length(kLimit + 1), true},
        {"chunked, at the limit", chunked(kLimit), false},
        {"chunked, one byte over", chunked(kLimit + 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        server.respond(c.answer);
        auto answer = http::exchange({.url = server.base_url(), .max_body_bytes = kLimit});
        // The limit is inclusive: 1000 bytes pass whole, 1001 are refused.
        if (!c.refused) {
            ASSERT_TRUE(answer) << answer.error().text;
            EXPECT_EQ(answer->body.size(), kLimit);
            continue;
        }
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, http::ErrorKind::BodyTooLarge);
        EXPECT_EQ(answer.error().text, "the answer is larger than 1000 bytes");
    }
}

TEST(HttpExchange, AnEndlessBodyEndsItsTransferAtTheLimit) {
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    constexpr std::size_t kServerGivesUpAfter = std::size_t{256} << 20;
    RawHttpServer server;
    // The body starts with one byte and goes on in chunks of 32768, so 32 of them make 1 + 1048576
    // bytes, one over kLimit. The last argument bounds the run should the client keep reading.
    server.respond_endlessly(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + RawHttpServer::chunk("["),
        RawHttpServer::chunk(std::string(32 * 1024, '0')), kServerGivesUpAfter);
    auto answer = http::exchange({.url = server.base_url(), .max_body_bytes = kLimit});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, http::ErrorKind::BodyTooLarge);

    // The next exchange takes a fresh connection and reads a whole answer; the server, which
    // serves one connection at a time, has finished the endless one by then.
    server.respond(RawHttpServer::answer(200, "OK", {}, "ok"));
    auto next = http::exchange({.url = server.base_url(), .max_body_bytes = kLimit});
    ASSERT_TRUE(next) << next.error().text;
    EXPECT_EQ(next->body, "ok");
    // The connection closed at once: what the server sent beyond the limit sat in socket buffers.
    EXPECT_GT(server.endless_bytes_sent(), 0u);
    EXPECT_LT(server.endless_bytes_sent(), kServerGivesUpAfter / 4);
}

TEST(HttpExchange, AControlByteInAHeaderSendsNothing) {
    RecordingServer server;
    auto answer = http::exchange(
        {.url = server.base_url(), .headers = {{"Authorization", "Bearer a\nSECRET"}}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, http::ErrorKind::InvalidHeader);
    // The text does not quote the refused value, so the token stays out of messages.
    EXPECT_EQ(answer.error().text, "failed to parse header value");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
