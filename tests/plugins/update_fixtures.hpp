#pragma once
// What the update tests share: minisign keys made by the minisign tool at test time (never a
// committed private key) and a loopback update server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "text/base64.hpp"

namespace update_fixtures {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

/// A minisign key pair for this test run only.
struct KeyPair {
    fs::path dir;
    std::string pubkey_setting;  // base64 of the public-key file, as the build setting holds it

    explicit KeyPair(const fs::path& where) : dir(where) {
        fs::create_directories(dir);
        run("minisign -G -W -f -p " + (dir / "key.pub").string() + " -s " +
            (dir / "key.sec").string() + " >/dev/null 2>&1");
        pubkey_setting = text::base64_encode(read_file(dir / "key.pub"));
    }
    /// base64 of the .minisig text for these bytes, as a manifest carries it.
    std::string sign(const std::string& bytes) const {
        auto file = dir / "payload";
        std::ofstream(file, std::ios::binary) << bytes;
        run("minisign -S -s " + (dir / "key.sec").string() + " -m " + file.string() + " -x " +
            (dir / "payload.minisig").string() + " >/dev/null 2>&1");
        return text::base64_encode(read_file(dir / "payload.minisig"));
    }
};

class UpdateServer {
  public:
    UpdateServer() {
        // Closed after each answer, so that a connection the client keeps never holds teardown.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~UpdateServer() {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

/// A private temporary folder per test, with XDG_RUNTIME_DIR inside it.
inline fs::path fresh_test_root(const std::string& prefix) {
    auto root = fs::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "runtime");
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    return root;
}

}  // namespace update_fixtures
