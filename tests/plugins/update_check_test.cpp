/*
 * Drives the updater service's whole start-up check against a loopback server: fetch the manifest,
 * download the package, verify its signature, start the installer. Tests judge it by the returned
 * result, the captured log records, the recorded exit codes and the marker file that the installer
 * script writes. The manifest and the package come from the same server, and the package is a
 * small shell script signed with a key pair made for the test. The routes a test needs have to be
 * registered before it calls the service.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "plugins/updater.hpp"
#include "services/updater.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/recording_server.hpp"
#include "update_fixtures.hpp"

namespace fs = std::filesystem;
using services::UpdaterService;

namespace {

constexpr const char* kService = "[INFO][quorlan_lib::services::updater] ";

using namespace update_fixtures;

class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // sodium_init gives 0 the first time and 1 when the library is already initialised, as it
        // is for later tests in this process; only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        root = fresh_test_root("quorlan-update-check-");
        keys = std::make_unique<KeyPair>(root / "keys");
        pubkey = keys->pubkey_setting;
    }
    void TearDown() override { fs::remove_all(root); }

    std::string url(const std::string& path) const { return update_server.url(path); }
    std::string sign(const std::string& bytes) { return keys->sign(bytes); }
    void serve_manifest(const std::string& version, const std::string& signature) {
        std::string body =
            nlohmann::json{{"version", version}, {"url", url("/package")}, {"signature", signature}}
                .dump();
        // The handler runs later on the server's thread, after this function has returned, so it
        // holds its own copy of the body.
        server.Get("/manifest", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
    }
    /// 1,000 bytes announced, sent in four paced pieces of 250.
    void serve_package_in_pieces(const std::string& bytes) {
        // The bytes are copied twice, into the handler and into the provider, because httplib
        // calls the provider while it writes the response, after the handler has returned.
        server.Get("/package", [bytes](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(bytes.size(), "application/octet-stream",
                                     [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         // The provider is called again with a growing offset
                                         // until the announced length is sent. For 1,000 bytes the
                                         // offsets are 0, 250, 500 and 750; min keeps the last
                                         // piece of another size inside the buffer.
                                         sink.write(bytes.data() + offset,
                                                    std::min<size_t>(250, bytes.size() - offset));
                                         return true;
                                     });
        });
    }
    plugins::updater::Settings settings() {
        plugins::updater::Settings s;
        s.endpoints = {url("/manifest")};
        s.pubkey = pubkey;
        s.current_version = "0.2.4";
        // Records the code instead of ending the process, which would take the test run down with
        // it. The service therefore returns here after a successful install.
        s.exit_process = [this](int code) { exit_codes.push_back(code); };
        return s;
    }

    fs::path root;
    std::unique_ptr<KeyPair> keys;
    std::string pubkey;
    UpdateServer update_server;
    // Bound to a part of update_server, so it has to be declared after it.
    httplib::Server& server = update_server.server;
    std::vector<int> exit_codes;
};

TEST_F(UpdateCheckTest, NoContentMeansNoUpdate) {
    server.Get("/manifest",
               [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    test_support::LogCapture log(logging::Level::Info);
    ASSERT_TRUE(UpdaterService::check_and_install_with(settings()));
    EXPECT_EQ(log.records(),
              (std::vector<std::string>{std::string(kService) + "Checking for updates on startup",
                                        std::string(kService) + "No updates available"}));
}

TEST_F(UpdateCheckTest, SignedUpdateReportsProgressAndInstalls) {
    auto marker = root / "marker";
    std::string package = "#!/bin/sh\necho done > '" + marker.string() + "'\n";
    package.resize(1000, '#');  // padding stays inside the script's last comment line
    // Signed after the padding, since the signature must cover the exact 1,000 bytes served.
    serve_manifest("0.3.0", sign(package));
    serve_package_in_pieces(package);
    // Progress is logged at debug level; at Info the list of progress records would stay empty.
    test_support::LogCapture log(logging::Level::Debug);
    ASSERT_TRUE(UpdaterService::check_and_install_with(settings()));
    EXPECT_EQ(exit_codes, std::vector<int>{0});
    std::vector<std::string> progress;
    for (const auto& r : log.records())
        if (r.find("progress") != std::string::npos) progress.push_back(r);
    // Four paced pieces give four records; a busy machine may still join two pieces into one
    // read, so what must hold is the sequence of quarters ending at 100.0%.
    const std::string debug =
        "[DEBUG][quorlan_lib::services::updater] Silent update download progress: ";
    const std::vector<std::string> quarters = {debug + "25.0%", debug + "50.0%", debug + "75.0%",
                                               debug + "100.0%"};
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), quarters.back());
    // The search resumes at the last match and never goes back. 25, 75, 100 passes with a piece
    // joined, while 50 followed by 25 runs to the end and fails.
    auto next = quarters.begin();
    for (const auto& record : progress) {
        next = std::find(next, quarters.end(), record);
        ASSERT_NE(next, quarters.end()) << record;
    }
    auto records = log.records();
    auto position = [&](const std::string& text) {
        return std::find(records.begin(), records.end(), std::string(kService) + text) -
               records.begin();
    };
    EXPECT_LT(position("Update available: 0.3.0, downloading silently..."),
              position("Silently downloading and installing update: 0.3.0"));
    EXPECT_LT(position("Silent update downloaded; verifying its signature"),
              position("Silent update signature verified; starting the installer"));
    EXPECT_LT(
        position("Silent update signature verified; starting the installer"),
        position(
            "Silent update installed: installer for 0.3.0 started; the application exits now"));
    // The installer runs on its own: wait until it has written the marker, not just created it.
    test_support::eventually([&] { return read_file(marker) == "done\n"; });
    EXPECT_EQ(read_file(marker), "done\n");
}

TEST_F(UpdateCheckTest, WrongSignatureInstallsNothingAndSaysSo) {
    std::string package = "#!/bin/sh\nexit 0\n";
    // The key is the right one but the signed bytes are not those served, so the failure comes
    // from the content alone.
    serve_manifest("0.3.0", sign(package + "other bytes"));
    server.Get("/package", [package](const httplib::Request&, httplib::Response& res) {
        res.set_content(package, "application/octet-stream");
    });
    test_support::LogCapture log(logging::Level::Info);
    auto result = UpdaterService::check_and_install_with(settings());
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().display().starts_with("The update signature could not be verified"));
    EXPECT_TRUE(exit_codes.empty());
    // The log must not claim a success that did not happen. "verifying its signature" and
    // "installing" may appear, as neither contains the texts searched for.
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.find("installed"), std::string::npos) << r;
        EXPECT_EQ(r.find("signature verified"), std::string::npos) << r;
    }
}

TEST_F(UpdateCheckTest, FailedCheckIsLoggedByServiceAndTask) {
    server.Get("/manifest", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not json", "text/plain");
    });
    test_support::LogCapture log(logging::Level::Info);
    auto result = UpdaterService::check_and_install_with(settings());
    ASSERT_FALSE(result);
    // The last record repeats the returned error word for word, so the log and the caller tell the
    // same story.
    EXPECT_EQ(log.records().back(),
              "[ERROR][quorlan_lib::services::updater] Failed to check for updates: " +
                  result.error().display());
}

}  // namespace
