/*
 * Exercises the updater plugin below the service: obtain validates the settings and fills in the
 * endpoint, check asks the server for a newer version, and download_and_install fetches, verifies
 * and starts a package. Failures come back as values, and progress is seen through optional
 * callbacks. The package is a shell script that writes a marker file, so the marker tells whether
 * an installer really ran. Each test makes its own minisign keys under its private folder, and the
 * exit call is replaced by one that records the code.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <thread>

#include "plugins/updater.hpp"
#include "services/minisign.hpp"
#include "support/eventually.hpp"
#include "support/recording_server.hpp"
#include "update_fixtures.hpp"

namespace fs = std::filesystem;
using plugins::updater::Settings;
using plugins::updater::Update;
using plugins::updater::Updater;

namespace {

using namespace update_fixtures;

class UpdaterPluginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        root = fresh_test_root("quorlan-updater-test-");
        marker = root / "marker";
        package = "#!/bin/sh\necho installed > '" + marker.string() + "'\n";
    }
    void TearDown() override { fs::remove_all(root); }

    Settings settings(const std::string& pubkey, const std::string& endpoint) {
        Settings s;
        s.endpoints = {endpoint};
        s.pubkey = pubkey;
        s.current_version = "0.2.4";
        // The real call would end the test process; recording the code lets a test check both that
        // the exit was asked for and that it was not.
        s.exit_process = [this](int code) { exit_codes.push_back(code); };
        return s;
    }

    // The installer runs on its own: wait until it has written the marker, not just created it.
    void wait_for_marker(const std::string& text) {
        test_support::eventually([&] { return read_file(marker) == text; });
    }

    fs::path root;
    fs::path marker;
    std::string package;
    std::vector<int> exit_codes;
};

TEST_F(UpdaterPluginTest, EndpointTemplateGetsTargetArchAndVersion) {
    KeyPair keys(root / "keys");
    auto updater = Updater::obtain(
        settings(keys.pubkey_setting, "https://u.example/{{target}}/{{arch}}/{{current_version}}"));
    ASSERT_TRUE(updater) << updater.error();
    // The part up to the target is 18 characters long, so 22 takes in the first four letters of
    // what replaced {{target}}, the start of "linux".
    EXPECT_EQ(updater->endpoint_url().substr(0, 22), "https://u.example/linu");
    EXPECT_TRUE(updater->endpoint_url().ends_with("/0.2.4"));
}

TEST_F(UpdaterPluginTest, ObtainRefusesMissingEndpointAndBadKey) {
    EXPECT_FALSE(Updater::obtain(settings("AAAA", "")));
    // The space and the exclamation mark are outside the base64 alphabet, so the key is refused
    // here, when the updater is made, and not at the first download.
    EXPECT_FALSE(Updater::obtain(settings("not base64!", "http://127.0.0.1:1/x")));
}

TEST_F(UpdaterPluginTest, CheckAnswers) {
    KeyPair keys(root / "keys");
    UpdateServer server;
    // The installed version is 0.2.4 throughout, so equal and older versions are good answers
    // without an update. 0.10.0 is newer because its second part, 10, is compared with 2 as a
    // number.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool expect_error;
        bool expect_update;
    } cases[] = {
        {"no content", 204, "", false, false},
        {"same version", 200, R"({"version":"0.2.4","url":"http://x/p","signature":"s"})", false,
         false},
        {"older version", 200, R"({"version":"0.2.3","url":"http://x/p","signature":"s"})", false,
         false},
        {"newer version", 200, R"({"version":"0.10.0","url":"http://x/p","signature":"s"})", false,
         true},
        {"not json", 200, "<html>", true, false},
        {"missing url", 200, R"({"version":"9.0.0"})", true, false},
        {"server error", 500, "", true, false},
    };
    // One route serves the whole table: the handler reads the case through this pointer, so it has
    // to be set before each check.
    const Case* current = nullptr;
    server.server.Get("/manifest", [&](const httplib::Request&, httplib::Response& res) {
        res.status = current->status;
        if (!current->body.empty()) res.set_content(current->body, "application/json");
    });
    for (const auto& c : cases) {
        current = &c;
        auto updater = Updater::obtain(settings(keys.pubkey_setting, server.url("/manifest")));
        ASSERT_TRUE(updater);
        auto answer = updater->check();
        // The answer has two layers: the outer one tells whether the check worked, the inner one
        // whether there is an update. "No update" is a success with an empty inside.
        EXPECT_EQ(!answer, c.expect_error) << c.name;
        if (answer) {
            EXPECT_EQ(answer->has_value(), c.expect_update) << c.name;
        }
    }
}

TEST_F(UpdaterPluginTest, CheckWithRefusedConnectionFails) {
    KeyPair keys(root / "keys");
    // Nothing listens on this port, so the failure comes from connecting and not from a status or
    // a body.
    int port = test_support::closed_port();
    auto updater = Updater::obtain(
        settings(keys.pubkey_setting, "http://127.0.0.1:" + std::to_string(port) + "/m"));
    ASSERT_TRUE(updater);
    EXPECT_FALSE(updater->check());
}

TEST_F(UpdaterPluginTest, CorrectlySignedPackageRunsAndEndsTheProcess) {
    KeyPair keys(root / "keys");
    UpdateServer server;
    server.server.Get("/package", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(package, "application/octet-stream");
    });
    auto updater = Updater::obtain(settings(keys.pubkey_setting, server.url("/m")));
    ASSERT_TRUE(updater);
    std::size_t received = 0;
    // Stays empty unless a chunk reports a length. The comparison below then fails too, since an
    // empty optional equals no number.
    std::optional<std::uint64_t> total;
    int downloaded = 0, verified = 0;
    int started = 0;
    auto result =
        updater->download_and_install(Update{"0.3.0", server.url("/package"), keys.sign(package)},
                                      {.on_chunk =
                                           [&](std::size_t n, std::optional<std::uint64_t> t) {
                                               received += n;
                                               total = t;
                                           },
                                       .on_downloaded = [&] { ++downloaded; },
                                       .on_verified = [&] { ++verified; },
                                       .on_started = [&] { ++started; }});
    // Success is reported after the replaced exit call has returned, which is why the counts and
    // the exit code can be checked here.
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(received, package.size());
    EXPECT_EQ(total, package.size());
    EXPECT_EQ(downloaded, 1);
    EXPECT_EQ(verified, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(exit_codes, std::vector<int>{0});
    wait_for_marker("installed\n");
    EXPECT_EQ(read_file(marker), "installed\n");
}

TEST_F(UpdaterPluginTest, RefusedPackagesAreNeverStarted) {
    KeyPair keys(root / "keys");
    // Kept in a folder of its own, because a pair writes its key and payload files under fixed
    // names and would overwrite the first one's.
    KeyPair other(root / "other");
    UpdateServer server;
    server.server.Get("/package", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(package, "application/octet-stream");
    });
    server.server.Get("/missing",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // The first two cases are well-formed signatures that do not fit, by key or by content. The
    // other two fail for reasons outside the comparison, so each has its own message.
    struct Case {
        const char* name;
        std::string path;
        std::string signature;
        std::string error_prefix;
    } cases[] = {
        {"signed by another key", "/package", other.sign(package),
         "The update signature could not be verified: "},
        {"signature of other bytes", "/package", keys.sign(package + "tampered"),
         "The update signature could not be verified: "},
        {"empty signature", "/package", "", "The update has no signature"},
        {"package not found", "/missing", keys.sign(package),
         "Download request failed with status: 404"},
    };
    for (const auto& c : cases) {
        auto updater = Updater::obtain(settings(keys.pubkey_setting, server.url("/m")));
        ASSERT_TRUE(updater);
        int started = 0;
        auto result = updater->download_and_install(
            Update{"0.3.0", server.url(c.path), c.signature}, {.on_started = [&] { ++started; }});
        // Checked before the result, so that a started installer is reported even when the call
        // wrongly succeeds and the assertion below ends the test.
        EXPECT_EQ(started, 0) << c.name;
        ASSERT_FALSE(result) << c.name;
        EXPECT_TRUE(result.error().starts_with(c.error_prefix)) << c.name << ": " << result.error();
    }
    EXPECT_TRUE(exit_codes.empty());
    // An installer runs on its own, so one started by mistake might not have written the marker
    // yet. The pause gives it time before its absence is taken as proof.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UpdaterPluginTest, ChunksWithoutAnnouncedLengthHaveNoTotal) {
    KeyPair keys(root / "keys");
    UpdateServer server;
    server.server.Get("/package", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked response announces no length, so the client cannot know a total and must pass
        // none on, rather than zero or the bytes so far.
        res.set_chunked_content_provider("application/octet-stream",
                                         [&](size_t offset, httplib::DataSink& sink) {
                                             // The calls at offsets 0, 250, 500 and 750 each send
                                             // a piece, and the one at 1,000 ends the body, which
                                             // gives the 1,000 bytes expected below.
                                             if (offset < 1000) {
                                                 std::string piece(250, 'x');
                                                 sink.write(piece.data(), piece.size());
                                             } else {
                                                 sink.done();
                                             }
                                             return true;
                                         });
    });
    auto updater = Updater::obtain(settings(keys.pubkey_setting, server.url("/m")));
    ASSERT_TRUE(updater);
    std::size_t received = 0;
    bool any_total = false;
    auto result = updater->download_and_install(
        Update{"0.3.0", server.url("/package"), keys.sign("unused")},
        {.on_chunk = [&](std::size_t n, std::optional<std::uint64_t> t) {
            received += n;
            // Remembers a total from any chunk, so one that shows up early and is gone later still
            // fails the test.
            any_total = any_total || t.has_value();
        }});
    EXPECT_FALSE(result);  // the signature is for other bytes
    // The refusal comes after the download, so the chunks were all reported although the call
    // failed.
    EXPECT_EQ(received, 1000u);
    EXPECT_FALSE(any_total);
}

TEST(VersionOrder, NumericComponents) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    } cases[] = {
        {"0.2.5", "0.2.4", true},   {"0.10.0", "0.9.9", true}, {"1.10", "1.8", true},
        {"0.2.4", "0.2.4", false},  {"0.2.3", "0.2.4", false}, {"v0.3.0", "0.2.4", true},
        {"0.2.4.1", "0.2.4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::updater::is_newer_version(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

}  // namespace
