/*
 * Runs the plugin's "track" command against a local recording server and checks both sides of it:
 * the answer the caller gets and the request the service gets. The two are decoupled, since the
 * command answers at once and the request follows from a worker, so tests take the answer directly
 * but poll for requests. A client is built from a base address and a token, and the plugin also
 * works without one.
 */
#include "plugins/mixpanel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/recording_server.hpp"

namespace {

using nlohmann::json;
using plugins::mixpanel::build_plugin;
using plugins::mixpanel::client_for;
using test_support::RecordingServer;

/// Waits for the worker's request; the deadline only bounds a broken run.
std::vector<test_support::RecordedRequest> wait_for_requests(const RecordingServer& server,
                                                             std::size_t count) {
    // Running out of time is no error here: whatever has arrived is returned, so callers check the
    // count themselves.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.requests().size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return server.requests();
}

core::CommandResult track(const core::Plugin& plugin, const json& args) {
    std::promise<core::CommandResult> answered;
    // The callback refers to a promise on this stack frame, so the answer has to come before the
    // function returns. The zero wait below checks that it came during the call itself.
    plugin.commands.at("track")(core::AppHandle{}, args,
                                [&](core::CommandResult result) { answered.set_value(result); });
    auto future = answered.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "track must answer before it returns";
    return future.get();
}

TEST(Analytics, TrackSendsTheEventWithTokenIpAndNoTestFlag) {
    RecordingServer server;
    server.respond({.status = 200, .body = "1", .content_type = "text/plain", .headers = {}});
    // The slash at the end and the white space around the token are deliberate: the path must
    // still be "/track", not "//track", and the token must arrive trimmed.
    auto plugin = build_plugin(client_for(server.base_url() + "/", " \tproject-token\n"));
    EXPECT_EQ(plugin.name, "mixpanel");

    auto answer = track(plugin, json::parse(R"({"eventName":"License Created",
        "properties":{"license_id":"l1","count":2}})"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());

    auto requests = wait_for_requests(server, 1);
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/track");
    EXPECT_EQ(r.query, "ip=1&verbose=0");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    auto batch = json::parse(r.body);
    ASSERT_TRUE(batch.is_array());
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0]["event"], "License Created");
    const json& props = batch[0]["properties"];
    EXPECT_EQ(props["token"], "project-token");
    EXPECT_EQ(props["license_id"], "l1");
    EXPECT_EQ(props["count"], 2);
    EXPECT_TRUE(props["time"].is_number_integer());
    EXPECT_EQ(props["$insert_id"].get<std::string>().size(), 32u);
    EXPECT_FALSE(props.contains("test"));
}

TEST(Analytics, TheAnswerNeverWaitsForTheService) {
    RecordingServer server;
    std::promise<void> release;
    auto released = release.get_future().share();
    // Holds each request open until the release further down. If track waited for the service, the
    // first call in the loop would never return and the release would never be reached.
    server.respond_with([released](const test_support::RecordedRequest&) {
        released.wait();
        return test_support::CannedResponse{
            .status = 200, .body = "1", .content_type = "text/plain", .headers = {}};
    });
    auto plugin = build_plugin(client_for(server.base_url(), "tok"));
    for (const char* name : {"a", "b"}) {
        auto answer = track(plugin, json{{"eventName", name}, {"properties", nullptr}});
        EXPECT_TRUE(answer);
    }
    release.set_value();
    auto requests = wait_for_requests(server, 2);
    EXPECT_EQ(requests.size(), 2u);
}

TEST(Analytics, ABlankTokenTurnsAnalyticsOff) {
    // Blank covers more than ASCII white space: the last token consists wholly of bytes outside
    // ASCII.
    for (const char* token : {"", "   ", "\t\r\n", "\xE3\x80\x80\xC2\xA0"}) {
        EXPECT_FALSE(client_for("http://127.0.0.1:1", token)) << token;
    }
    // With no client the command still exists and succeeds with null, so callers need not know
    // that analytics is off.
    auto plugin = build_plugin(std::nullopt);
    auto answer = track(plugin, json{{"eventName", "x"}, {"properties", json::object()}});
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());
}

TEST(Analytics, TrackWithoutATextEventNameIsRefusedAndSendsNothing) {
    RecordingServer server;
    auto plugin = build_plugin(client_for(server.base_url(), "tok"));
    // Four ways to lack a text name: no arguments, no such key, a number as the name, and a list
    // where an object belongs.
    for (const json& args : {json(nullptr), json::object(), json{{"eventName", 5}},
                             json::array({"x", json::object()})}) {
        auto answer = track(plugin, args);
        EXPECT_FALSE(answer) << args;
    }
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
