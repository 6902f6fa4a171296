#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "plugins/crash_dump_writer.hpp"

namespace fs = std::filesystem;

namespace {

fs::path program() {
    const char* dir = std::getenv("QUORLAN_BINARY_DIR");
    return fs::path(dir ? dir : ".") / "quorlan-loopback";
}

std::vector<fs::path> dumps_in(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) out.push_back(entry.path());
    return out;
}

// The fault is the point of the test: the undefined-behaviour check would end the process first.
__attribute__((noinline, no_sanitize("undefined"))) [[noreturn]] void write_through_null() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::_Exit(4);
}

TEST(CrashDumps, SegfaultOfTheMainInstanceLeavesOnePrivateDump) {
    ASSERT_TRUE(fs::exists(program())) << program();
    const auto root =
        fs::temp_directory_path() / ("quorlan-crash-dump-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    // The crash-reporter instance outlives the crashing process; adopt it to see its exit code.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    const pid_t main_instance = ::fork();
    ASSERT_GE(main_instance, 0);
    if (main_instance == 0) {
        auto writer = plugins::crash_dumps::start_writer(program());
        if (!writer || !(*writer)->wait_connected(std::chrono::seconds(10))) std::_Exit(3);
        write_through_null();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(main_instance, &status, 0), main_instance);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The crash-reporter instance writes the dump and exits 0.
    pid_t reporter = 0;
    int reporter_status = -1;
    for (int i = 0; i < 200 && reporter <= 0; ++i) {
        reporter = ::waitpid(-1, &reporter_status, WNOHANG);
        if (reporter <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(reporter, 0) << "the crash-reporter instance did not end";
    ASSERT_TRUE(WIFEXITED(reporter_status));
    EXPECT_EQ(WEXITSTATUS(reporter_status), 0);

    const auto crashes = root / "quorlan-crash-reporter" / "Crashes";
    auto dumps = dumps_in(crashes);
    ASSERT_EQ(dumps.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(dumps[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(crashes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ifstream in(dumps[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().starts_with(
        "quorlan crash dump 1\npid: " + std::to_string(main_instance) + "\n"))
        << text.str();
    EXPECT_NE(text.str().find("signal: 11 (SEGV)\naddress: 0x0\nframe: 0x"), std::string::npos)
        << text.str();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    fs::remove_all(root);
}

}  // namespace
