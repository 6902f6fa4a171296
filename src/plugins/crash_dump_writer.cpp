/*
 * Starts a second process and keeps it waiting with one-byte signals over a Unix socket.
 * start_writer picks a fresh socket path in a private folder, passes it on the child's command
 * line and leaves connecting and signalling to a detached thread. server_socket_argument finds
 * such a path in an argument list, and serve listens on it until the signals stop or the
 * connection closes. kSignalInterval has to stay below kStaleTimeout, or serve gives up between
 * two signals.
 */
#include "plugins/crash_dump_writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program; the child is started with the same environment.
extern char** environ;

namespace plugins::crash_dumps {
namespace {

constexpr std::string_view kFolderName = "quorlan-crash-reporter";

// Owns one descriptor and closes it at the end of its scope; a negative value means none. Copying
// is deleted because two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }

  private:
    int m_fd;
};

tl::expected<sockaddr_un, std::string> socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating null, which the copy below includes: with a
    // 108-byte sun_path, 107 characters still fit.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return tl::make_unexpected("socket path too long: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Waits for input; false on time-out or failure.
bool wait_readable(int fd, std::chrono::milliseconds timeout) {
    pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A hang-up counts as ready too, so the caller's next read sees the end of the stream.
        // After an interrupted poll the full time-out starts again.
        return ready > 0;
    }
}

}  // namespace

// The first argument that starts with the marker decides: marker=/run/x gives /run/x, and a marker
// without "=" gives the whole argument.
std::optional<std::string> server_socket_argument(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (!std::string_view(arg).starts_with(kServerMarker)) continue;
        const auto equals = arg.rfind('=');
        return equals == std::string::npos ? arg : arg.substr(equals + 1);
    }
    return std::nullopt;
}

std::string make_socket_name() {
    std::array<unsigned char, 16> random{};
    std::size_t filled = 0;
    // getrandom may be interrupted or deliver fewer bytes than asked, so the loop continues from
    // what is already filled.
    while (filled < random.size()) {
        const auto got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) std::abort();  // the kernel's random source is always there on Linux
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "temp-socket-";
    // Two digits per byte, high half first: 0xA7 becomes "a7", and 16 bytes make 32 digits.
    for (unsigned char byte : random) {
        name += kHex[byte >> 4];
        name += kHex[byte & 0x0F];
    }
    return name;
}

tl::expected<std::filesystem::path, std::string> private_runtime_dir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path base = runtime && *runtime ? runtime : "/tmp";
    // /tmp is shared between users, so there the name carries the user id, as in
    // quorlan-crash-reporter-1000.
    std::filesystem::path dir =
        base / (runtime && *runtime ? std::string(kFolderName)
                                    : std::string(kFolderName) + "-" + std::to_string(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return tl::make_unexpected("cannot create " + dir.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    // The folder may have existed before, so its type and owner are checked. lstat does not follow
    // a symbolic link, which is therefore refused even when it leads to a folder.
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return tl::make_unexpected(dir.string() + " is not a private folder of this user");
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
        return tl::make_unexpected("cannot make " + dir.string() +
                                   " private: " + std::strerror(errno));
    }
    return dir;
}

void serve(const std::string& socket_path) {
    auto address = socket_address(socket_path);
    if (!address) return;
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) return;
    ::unlink(socket_path.c_str());
    // bind fails on a name that already exists, which is why the path is unlinked first.
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
            0 ||
        ::listen(listener.get(), 1) != 0) {
        return;
    }
    if (wait_readable(listener.get(), kStaleTimeout)) {
        Fd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::array<char, 64> buffer{};
        // The bytes themselves are discarded; each one only restarts the wait of kStaleTimeout.
        while (connection.get() >= 0 && wait_readable(connection.get(), kStaleTimeout)) {
            const auto got = ::read(connection.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // the main instance has gone
        }
    }
    ::unlink(socket_path.c_str());
}

// Shared by the Writer and its thread, so it outlives whichever ends first. pid and socket_path
// are set before the thread starts; only stop changes afterwards, hence the atomic.
struct Writer::State {
    pid_t pid = -1;
    std::string socket_path;
    std::atomic<bool> stop{false};
};

Writer::Writer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

Writer::~Writer() {
    // Does not wait for the thread, which sees the flag on its next pass and closes the
    // connection.
    m_state->stop = true;
}

namespace {

// Connects (retrying until the time-out), then signals every interval until told to stop or the
// crash-reporter instance has gone; reaps it when it ends.
void signal_loop(std::shared_ptr<Writer::State> state) {
    auto address = socket_address(state->socket_path);
    if (!address) return;
    Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    bool connected = false;
    while (!connected && std::chrono::steady_clock::now() < deadline && !state->stop) {
        // The child needs time to bind and listen, so early attempts are expected to fail.
        connected = ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address),
                              sizeof(*address)) == 0;
        if (!connected) std::this_thread::sleep_for(kConnectRetry);
    }
    while (connected && !state->stop) {
        const char signal = 'p';
        // MSG_NOSIGNAL turns a closed peer into an error here; otherwise SIGPIPE would by default
        // end this process.
        if (::send(connection.get(), &signal, 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(kSignalInterval);
        if (::waitpid(state->pid, nullptr, WNOHANG) == state->pid) break;
    }
}

}  // namespace

tl::expected<std::unique_ptr<Writer>, std::string> start_writer(
    const std::filesystem::path& executable) {
    auto dir = private_runtime_dir();
    if (!dir) return tl::make_unexpected(dir.error());
    auto state = std::make_shared<Writer::State>();
    state->socket_path = (*dir / make_socket_name()).string();

    std::string program = executable.string();
    std::string argument = std::string(kServerMarker) + "=" + state->socket_path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // posix_spawn returns the error number itself, so the text comes from that and not from errno.
    if (const int error =
            ::posix_spawn(&state->pid, program.c_str(), nullptr, nullptr, argv, environ)) {
        return tl::make_unexpected("cannot start the crash reporter: " +
                                   std::string(std::strerror(error)));
    }
    // The thread takes its own copy of the pointer before the next line moves this one away.
    // Success means the child was started, not that it is connected.
    std::thread(signal_loop, state).detach();
    return std::make_unique<Writer>(std::move(state));
}

}  // namespace plugins::crash_dumps
