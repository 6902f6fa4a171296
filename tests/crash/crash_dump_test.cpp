#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "crash/crash_dump_writer.hpp"
#include "crash/crash_reporter.hpp"
#include "support/eventually.hpp"

namespace fs = std::filesystem;

namespace {

fs::path binary_dir() {
    const char* dir = std::getenv("QUORLAN_BINARY_DIR");
    return fs::path(dir ? dir : ".");
}

fs::path program() {
    return binary_dir() / "quorlan-loopback";
}

fs::path helper() {
    return binary_dir() / "quorlan-loopback-crash-reporter";
}

// A private folder under the system's temporary folder, removed with its contents.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all);
    }
    ~ScratchDir() { fs::remove_all(path); }
};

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
    ASSERT_TRUE(fs::exists(helper())) << helper();
    ScratchDir scratch("quorlan-crash-dump");
    const auto& root = scratch.path;
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    // The crash-reporter instance outlives the crashing process; adopt it to see its exit code.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    const pid_t main_instance = ::fork();
    ASSERT_GE(main_instance, 0);
    if (main_instance == 0) {
        // The helper needs no display: it inherits none here.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        auto writer = crash::start_writer(helper());
        // Bounded for a slow, busy machine (a sanitizer build starts slowly there).
        if (!writer || !(*writer)->wait_connected(std::chrono::seconds(60))) std::_Exit(3);
        write_through_null();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(main_instance, &status, 0), main_instance);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The crash-reporter instance writes the dump and exits 0.
    pid_t reporter = 0;
    int reporter_status = -1;
    test_support::eventually([&] {
        reporter = ::waitpid(-1, &reporter_status, WNOHANG);
        return reporter > 0;
    });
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
}

TEST(CrashDumps, HelperWithoutSocketArgumentRefusesWithUsage) {
    ASSERT_TRUE(fs::exists(helper())) << helper();
    const std::string command = helper().string() + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(text, "usage: --crash-reporter-server=<socket path>\n");
}

TEST(CrashReporterHelper, FoundBesideTheExecutableThenInLibexec) {
    namespace reporter = crash;
    EXPECT_EQ(reporter::helper_name("quorlan"), "quorlan-crash-reporter");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, fs::perms>> files;  // relative to the scratch folder
        const char* expected;                                  // empty: none found
    } cases[] = {
        {"build folder",
         {{"bin/quorlan-crash-reporter", fs::perms::owner_all}},
         "bin/quorlan-crash-reporter"},
        {"installed",
         {{"libexec/quorlan/quorlan-crash-reporter", fs::perms::owner_all}},
         "libexec/quorlan/quorlan-crash-reporter"},
        {"both: beside wins",
         {{"bin/quorlan-crash-reporter", fs::perms::owner_all},
          {"libexec/quorlan/quorlan-crash-reporter", fs::perms::owner_all}},
         "bin/quorlan-crash-reporter"},
        {"not executable", {{"bin/quorlan-crash-reporter", fs::perms::owner_read}}, ""},
        {"another program's helper", {{"bin/other-crash-reporter", fs::perms::owner_all}}, ""},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        ScratchDir scratch("quorlan-helper-lookup");
        fs::create_directories(scratch.path / "bin");
        for (const auto& [file, perms] : c.files) {
            const auto path = scratch.path / file;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "#!/bin/sh\n";
            fs::permissions(path, perms);
        }
        const auto found = reporter::find_helper(scratch.path / "bin" / "quorlan");
        if (*c.expected) {
            ASSERT_TRUE(found.has_value()) << c.name;
            EXPECT_EQ(*found, scratch.path / c.expected) << c.name;
        } else {
            EXPECT_FALSE(found.has_value()) << c.name << ": " << found.value_or("");
        }
    }
}

std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto name_end = text.rfind(')');
        if (name_end == std::string::npos) continue;
        std::istringstream fields(text.substr(name_end + 2));
        std::string state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) out.push_back(std::stoi(name));
    }
    return out;
}

// Whether the process runs the helper executable (false once it has ended: an ended process shows
// no executable).
bool runs_helper(pid_t pid) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) ==
           fs::canonical(helper());
}

std::vector<pid_t> descendants_of(pid_t ancestor) {
    std::vector<pid_t> out = children_of(ancestor);
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (pid_t child : children_of(out[i])) out.push_back(child);
    }
    return out;
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Private XDG folders (and home) for one run of the real program.
struct ProgramHome : ScratchDir {
    explicit ProgramHome(const std::string& name) : ScratchDir(name) {
        for (const char* sub : {"config", "data", "cache", "runtime"}) {
            fs::create_directories(path / sub);
            fs::permissions(path / sub, fs::perms::owner_all);
        }
    }
    fs::path log() const {
        return path / "data" / "studio.velmoray.quorlan" / "logs" / "quorlan.log";
    }
};

// Starts the real program as a user would, in its own folders. Its session bus is one that does
// not answer: a program of another test running meanwhile would otherwise take over this start.
// in_child runs in the new process before the program starts.
pid_t start_program(const ProgramHome& home, const std::function<void()>& in_child = {}) {
    const std::string executable = fs::absolute(program()).string();  // in_child may change folder
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setenv("HOME", home.path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.path / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home.path / "runtime").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path / "no-bus").string()).c_str(),
             1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(126);
    if (in_child) in_child();
    ::execl(executable.c_str(), executable.c_str(), nullptr);
    std::_Exit(127);
}

struct EndOnExit {
    pid_t pid;
    ~EndOnExit() {
        if (::kill(pid, SIGTERM) == 0) ::waitpid(pid, nullptr, 0);
    }
};

// The real program, started as a user would, runs the helper executable beside it rather than a
// second copy of itself.
TEST(CrashReporterHelper, MainProgramStartsTheHelperBesideIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display for the main program";
    ASSERT_TRUE(fs::exists(program())) << program();
    ProgramHome home("quorlan-helper-start");
    const pid_t main_instance = start_program(home);
    ASSERT_GE(main_instance, 0);
    EndOnExit end_main{main_instance};
    pid_t reporter = -1;
    std::vector<std::string> reporter_args;
    test_support::eventually([&] {
        for (pid_t child : children_of(main_instance)) {
            if (!runs_helper(child)) continue;
            // While the helper's exec is under way its executable already shows and its
            // arguments may not yet: read them again at the next look.
            reporter = child;
            reporter_args.clear();
            std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
            for (std::string arg; std::getline(cmdline, arg, '\0');) reporter_args.push_back(arg);
        }
        return reporter > 0 && !reporter_args.empty();
    });
    if (reporter > 0) ::kill(reporter, SIGTERM);
    ASSERT_GT(reporter, 0) << "no child of the main program runs " << helper()
                           << "; the program logged:\n"
                           << read_text(home.log());
    ASSERT_EQ(reporter_args.size(), 2u) << ::testing::PrintToString(reporter_args);
    EXPECT_TRUE(
        reporter_args[1].starts_with("--crash-reporter-server=" + (home.path / "runtime").string() +
                                     "/quorlan-crash-reporter/temp-socket-"))
        << reporter_args[1];
}

// Whether the process has a handler of its own for the signal.
bool catches(pid_t pid, int signal) {
    const std::string status = read_text("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    const auto mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (signal - 1)) & 1;
}

// "<soft> <hard>" of the process's core-file limit, as the kernel shows it.
std::string core_limit(pid_t pid) {
    std::istringstream limits(read_text("/proc/" + std::to_string(pid) + "/limits"));
    for (std::string line; std::getline(limits, line);) {
        if (!line.starts_with("Max core file size")) continue;
        std::istringstream fields(line.substr(std::string_view("Max core file size").size()));
        std::string soft;
        std::string hard;
        fields >> soft >> hard;
        return soft + " " + hard;
    }
    return "?";
}

// A core file holds the process's memory, accounts' tokens among it: the real program makes none
// even where whoever starts it allows them, the processes it starts (the web engine's, which see
// what the operator types) inherit a zero limit, and its crash is still reported.
TEST(CrashDumps, TheRealProgramMakesNoCoreFileAndItsCrashIsStillReported) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display for the main program";
    ASSERT_TRUE(fs::exists(program())) << program();
    rlimit allowed{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &allowed), 0);
    if (allowed.rlim_max == 0) GTEST_SKIP() << "core files are forbidden here already";
    ProgramHome home("quorlan-no-core");
    // The helper and the web processes outlive the crashing process; adopt them to end them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t main_instance = start_program(home, [&] {
        const rlimit open{.rlim_cur = allowed.rlim_max, .rlim_max = allowed.rlim_max};
        ::setrlimit(RLIMIT_CORE, &open);
        (void)!::chdir(home.path.c_str());  // where a core file named by a relative pattern goes
    });
    ASSERT_GE(main_instance, 0);

    // The page has painted, so the web engine's processes run, and the fatal-signal handlers are
    // in place (abort is the last one installed).
    const bool ready = test_support::eventually([&] {
        return read_text(home.log()).find("Page first painted") != std::string::npos &&
               catches(main_instance, SIGABRT);
    });
    const auto processes = descendants_of(main_instance);
    // Told apart now: once the helper has written the dump and ended, it shows no executable.
    const auto reporter = std::find_if(processes.begin(), processes.end(), runs_helper);
    if (ready) {
        EXPECT_EQ(core_limit(main_instance), "0 0");
        EXPECT_GE(processes.size(), 2u) << "the helper and the web engine's processes";
        for (pid_t pid : processes)
            EXPECT_EQ(core_limit(pid), "0 0")
                << read_text("/proc/" + std::to_string(pid) + "/comm");
        ::kill(main_instance, SIGSEGV);
    } else {
        ::kill(main_instance, SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(main_instance, &status, 0), main_instance);
    ASSERT_TRUE(ready) << "the program did not paint its page with its crash handlers in place; "
                          "it logged:\n"
                       << read_text(home.log());
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(WCOREDUMP(status));

    // The helper, this test's child now, writes the dump and ends.
    ASSERT_NE(reporter, processes.end()) << "no crash-reporter helper ran";
    int reporter_status = -1;
    EXPECT_EQ(::waitpid(*reporter, &reporter_status, 0), *reporter);
    const auto dumps = dumps_in(home.path / "runtime" / "quorlan-crash-reporter" / "Crashes");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(read_text(dumps[0]).find("signal: 11 (SEGV)\n"), std::string::npos)
        << read_text(dumps[0]);
    for (const auto& entry : fs::directory_iterator(home.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();

    // The web engine's processes are this test's too now: end them.
    for (pid_t pid : descendants_of(::getpid())) ::kill(pid, SIGKILL);
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
