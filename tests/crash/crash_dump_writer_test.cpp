/*
 * Checks the crash reporter from two sides: by calling its helpers inside the test process, and by
 * running the real program as a child. The in-process tests cover how the socket argument is
 * recognised, how socket names vary and what permissions the runtime folder gets. The child tests
 * spawn the program with a socket path in a temporary folder, may connect to that socket as the
 * main instance would, and then judge the run by its exit code. A started child has to be waited
 * for, which the exit code helper does.
 */
#include "crash/crash_dump_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

extern char** environ;

namespace {

namespace dumps = crash;
namespace fs = std::filesystem;

TEST(CrashReporterArgument, OnlyAnArgumentBeginningWithTheMarkerCounts) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> socket;
    };
    // The socket is what follows the last "=", so "/a=b/c" gives "b/c", and an argument without
    // "=" comes back whole. The marker is matched as a prefix only, which is why the "-x" variant
    // counts, while a leading "x" or a capital letter does not.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--verbose"}, std::nullopt},
        {{"--crash-reporter-server=/run/x/temp-socket-ab"}, "/run/x/temp-socket-ab"},
        {{"other", "--crash-reporter-server=/a=b/c"}, "b/c"},
        {{"--crash-reporter-server"}, "--crash-reporter-server"},
        {{"--crash-reporter-server-x=/s"}, "/s"},
        {{"x--crash-reporter-server=/s"}, std::nullopt},
        {{"--Crash-reporter-server=/s"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dumps::server_socket_argument(c.args), c.socket)
            << (c.args.empty() ? "" : c.args.back());
    }
}

TEST(CrashReporterSocket, NamesAreFreshRandomHex) {
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const auto name = dumps::make_socket_name();
        EXPECT_THAT(name, testing::MatchesRegex("temp-socket-[0-9a-f]{32}"));
        names.insert(name);
    }
    // The set drops duplicates, so 50 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 50u);
}

class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "crash-dump-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

TEST(CrashReporterSocket, RuntimeFolderIsPrivate) {
    TempDir runtime;
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    // The folder exists beforehand with mode 0755, so the 0700 expected below shows that an
    // existing folder is tightened, not just a new one created privately.
    fs::create_directory(runtime.path() / "quorlan-crash-reporter");
    ::chmod((runtime.path() / "quorlan-crash-reporter").c_str(), 0755);
    const auto dir = dumps::private_runtime_dir();
    ASSERT_TRUE(dir) << dir.error();
    struct stat info {};
    ASSERT_EQ(::stat(dir->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted in its place is refused, not followed.
    fs::remove(*dir);
    fs::create_directory_symlink(runtime.path(), *dir);
    EXPECT_FALSE(dumps::private_runtime_dir());

    if (previous) {
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

// The real executable as crash-reporter instance, without a display: it must create no window.
class CrashReporterInstance : public ::testing::Test {
  protected:
    pid_t start(const std::string& argument) {
        const char* binary_dir = std::getenv("QUORLAN_BINARY_DIR");
        std::string program = (fs::path(binary_dir ? binary_dir : ".") / "quorlan").string();
        std::string arg = argument;
        char* argv[] = {program.data(), arg.data(), nullptr};
        // The child gets only these variables, so no display setting of the test's own session
        // reaches it.
        std::vector<std::string> env_texts = {"PATH=/usr/bin:/bin",
                                              "HOME=" + m_dir.path().string()};
        std::vector<char*> env;
        // The pointers are taken once env_texts is complete, since a growing vector would move its
        // strings.
        for (auto& text : env_texts) env.push_back(text.data());
        env.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
        return pid;
    }

    // Retries while the child is still starting: 200 attempts, 25 ms apart, give it about 5
    // seconds. Returns -1 after that; otherwise the caller owns the descriptor.
    int connect_to(const fs::path& socket_path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Each attempt uses a new socket, because the state of one whose connect failed is
            // unspecified.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
                return fd;
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return -1;
    }

    static int exit_code(pid_t pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        // Exit codes run from 0 to 255, so -1 can only mean that the child did not exit normally,
        // for example because a signal killed it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir m_dir;
};

TEST_F(CrashReporterInstance, EndsWithZeroOnceTheMainInstanceDisconnects) {
    const auto socket_path = m_dir.path() / dumps::make_socket_name();
    const pid_t pid = start("--crash-reporter-server=" + socket_path.string());
    const int fd = connect_to(socket_path);
    ASSERT_GE(fd, 0);
    // With MSG_NOSIGNAL a child that is already gone makes send fail here, where SIGPIPE would end
    // the whole test run.
    ASSERT_EQ(::send(fd, "p", 1, MSG_NOSIGNAL), 1);
    ::close(fd);
    EXPECT_EQ(exit_code(pid), 0);
    EXPECT_FALSE(fs::exists(socket_path));
}

TEST_F(CrashReporterInstance, EndsWithZeroWhenNoMainInstanceEverConnects) {
    const auto socket_path = m_dir.path() / dumps::make_socket_name();
    const pid_t pid = start("--crash-reporter-server=" + socket_path.string());
    // Nothing connects, so this wait returns only if the reporter gives up by itself.
    EXPECT_EQ(exit_code(pid), 0);
}

TEST_F(CrashReporterInstance, TheMarkerInsideAnotherArgumentStartsTheApplicationInstead) {
    // Without a display the application cannot open its window: a fatal start-up error.
    const pid_t pid = start("x--crash-reporter-server=" + (m_dir.path() / "s").string());
    // The code 101 tells the application's failed start from a reporter's 0, and the absent socket
    // file confirms that no reporter was listening.
    EXPECT_EQ(exit_code(pid), 101);
    EXPECT_FALSE(fs::exists(m_dir.path() / "s"));
}

}  // namespace
