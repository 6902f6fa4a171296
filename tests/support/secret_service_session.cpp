/*
 * Gives a test a D-Bus session bus of its own and, where asked, a keyring daemon on it or a secret
 * service that hangs. The bus comes first, because the keyring is started with the address that
 * the bus prints. The daemons' files are kept under one temporary folder, m_root. end() stops the
 * keyring, then the bus, and removes that folder, both in the destructor and after a failed
 * construction.
 */
#include "support/secret_service_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_data_home.hpp"

namespace test_support {
namespace {

// Only what a session bus needs to carry calls between its clients. Nothing is activated but,
// where asked, a secret service whose program never takes its name (the monitor only listens), so
// that a call to it waits until the bus gives up on the start, long after any test.
std::string bus_config(const std::filesystem::path& services) {
    // With an empty path there is no servicedir, so the bus finds no service to start. The start
    // timeout is in milliseconds: 600000 is ten minutes.
    return std::string(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="service_start_timeout">600000</limit>
)") + (services.empty() ? "" : "  <servicedir>" + services.string() + "</servicedir>\n") +
           "</busconfig>\n";
}

// The bus puts its address into DBUS_STARTER_ADDRESS for a program it starts, but expands no
// variables in Exec, so a shell does it. The inner exec replaces that shell with the monitor.
constexpr const char* kHungService =
    "[D-BUS Service]\nName=org.freedesktop.secrets\n"
    "Exec=/bin/sh -c 'exec /usr/bin/dbus-monitor --address \"$DBUS_STARTER_ADDRESS\"'\n";

// An upper bound only: start_keyring() returns at the first good answer.
constexpr auto kReadyWait = std::chrono::seconds(60);

// Reads errno, so call it right after the failed call, before another one can change it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void stop(pid_t& pid) {
    // kill() takes 0 and negative values as groups of processes, and -1 as every process it may
    // signal, so a pid that was never set must not reach it.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Makes a second stop() do nothing, as the number may belong to another process once the child
    // has been waited for.
    pid = -1;
}

}  // namespace

SecretServiceSession::SecretServiceSession(Service service) {
    try {
        start_bus(service == Service::Hung);
        if (service == Service::Keyring) start_keyring(true);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was started
        // is ended here.
        end();
        throw;
    }
}

void SecretServiceSession::start_bus(bool hung_service) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-bus-XXXXXX").string();
    // mkdtemp() writes the final name over the X's in pattern. m_root is set only after it
    // succeeds, so end() never removes a folder that was not made here.
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    m_root = pattern;
    std::filesystem::path services;
    if (hung_service) {
        services = m_root / "services";
        write_file(services / "org.freedesktop.secrets.service", kHungService);
    }
    write_file(m_root / "bus.conf", bus_config(services));

    // Built before the fork: the child of a process with several threads should not allocate, as
    // another thread may have held the allocator's lock.
    const std::string config = "--config-file=" + (m_root / "bus.conf").string();
    int address_pipe[2];
    if (::pipe2(address_pipe, O_CLOEXEC) != 0) fail("pipe");
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_bus = ::fork();
    if (m_bus < 0) fail("fork");
    // The daemon must find the pipe at descriptor 3. If it is there already, dup2() onto itself
    // would leave close-on-exec set, so the flag is cleared instead. _exit() skips the exit
    // handlers copied from the test process.
    if (m_bus == 0) {
        // A copy made by dup2 is kept open across exec.
        if (address_pipe[1] == 3) {
            ::fcntl(3, F_SETFD, 0);
        } else {
            ::dup2(address_pipe[1], 3);
        }
        ::dup2(quiet, STDERR_FILENO);  // its notes on resource limits are no test's concern
        ::execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--print-address=3",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(quiet);
    ::close(address_pipe[1]);
    // Waits for the address line. The parent's write end is closed by now, so a daemon that ends
    // without printing gives end of file and an empty address, not an endless wait.
    char c = 0;
    while (::read(address_pipe[0], &c, 1) == 1 && c != '\n') m_address += c;
    ::close(address_pipe[0]);
    if (m_address.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

void SecretServiceSession::restart_keyring(bool unlocked) {
    // The bus and m_root stay, so clients keep their address and the new daemon gets the same home
    // folder.
    stop(m_keyring);
    start_keyring(unlocked);
}

void SecretServiceSession::start_keyring(bool unlocked) {
    const auto home = m_root / "home";
    const auto runtime = m_root / "runtime";
    std::filesystem::create_directories(home / ".local" / "share");
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // The daemon's whole environment, not additions to the test's: its home and data folders lie
    // under m_root, away from the user's own keyring.
    std::vector<std::string> env_texts{
        "PATH=/usr/bin:/bin",
        "DBUS_SESSION_BUS_ADDRESS=" + m_address,
        "HOME=" + home.string(),
        "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
    };
    // Holds pointers into env_texts, which must stay unchanged until the fork. execve() needs the
    // null at the end.
    std::vector<char*> env;
    for (auto& text : env_texts) env.push_back(text.data());
    env.push_back(nullptr);
    int password_pipe[2];
    if (::pipe2(password_pipe, O_CLOEXEC) != 0) fail("pipe");
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_keyring = ::fork();
    if (m_keyring < 0) fail("fork");
    if (m_keyring == 0) {
        ::dup2(password_pipe[0], STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        // When locked, the first null ends the list before --unlock.
        char* argv[] = {const_cast<char*>("gnome-keyring-daemon"),
                        const_cast<char*>("--foreground"),
                        const_cast<char*>("--components=secrets"),
                        unlocked ? const_cast<char*>("--unlock") : nullptr, nullptr};
        ::execve("/usr/bin/gnome-keyring-daemon", argv, env.data());
        ::_exit(127);
    }
    ::close(quiet);
    ::close(password_pipe[0]);
    // --unlock reads the login keyring's password up to the end of its input.
    const char password[] = "test-keyring-password";
    // The -1 leaves out the terminating zero, which would otherwise count as part of the password.
    // When locked, nothing is written and the daemon's input is empty.
    if (unlocked && ::write(password_pipe[1], password, sizeof password - 1) < 0) fail("write");
    ::close(password_pipe[1]);

    // Unlocked, the default collection answers; locked, the service's name is taken.
    const std::vector<std::string> probe =
        unlocked
            ? std::vector<std::string>{"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                       "org.freedesktop.Secret.Service.ReadAlias", "string:default"}
            : std::vector<std::string>{"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus.NameHasOwner",
                                       "string:org.freedesktop.secrets"};
    // ReadAlias answers with the path "/" while no default collection exists, so success alone is
    // not enough; the path of a collection must appear.
    const std::string ready = unlocked ? "/collection/" : "boolean true";
    std::vector<std::string> argv{"dbus-send", "--bus=" + m_address, "--print-reply"};
    argv.insert(argv.end(), probe.begin(), probe.end());
    const auto deadline = std::chrono::steady_clock::now() + kReadyWait;
    while (std::chrono::steady_clock::now() < deadline) {
        auto answer = run_program(argv);
        // A probe that fails only means "not yet". A daemon that could not be started is noticed
        // in the same way, when the deadline has passed.
        if (answer.exit_code == 0 && answer.out.find(ready) != std::string::npos) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the keyring did not answer");
}

SecretServiceSession::~SecretServiceSession() {
    end();
}

void SecretServiceSession::end() {
    stop(m_keyring);
    stop(m_bus);
    // remove_all() reports into this instead of throwing, since end() also runs in the destructor.
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
}

}  // namespace test_support
