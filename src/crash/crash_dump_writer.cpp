/*
 * Holds both ends of a crash watch between two processes. start_writer spawns the executable with
 * a fresh socket path as its argument, and a detached thread connects to that path, installs the
 * fatal-signal handlers and sends heartbeats. server_socket_argument recovers the path from an
 * argument list, and serve listens on it, skips the heartbeats and stores whatever follows the
 * crash marker. The global g_crash_socket links the thread to the signal handler, and
 * Writer::State links it to the Writer.
 */
#include "crash/crash_dump_writer.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

extern char** environ;

namespace crash {
namespace {

constexpr std::string_view kFolderName = "quorlan-crash-reporter";

// Owns one descriptor and closes it on scope exit; a negative value means none. Copying is deleted
// because two owners would close the same number twice.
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
    // The limit leaves room for the terminating zero, which the copy below includes. An empty path
    // is refused with the same error text.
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
        // An interrupted wait starts again with the full time-out. A hang-up also makes poll
        // return a positive count, so the caller's read then sees the end of the stream.
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

// The dump format (ours): a text file.
//   quorlan crash dump 1
//   pid: <pid>
//   signal: <number> (<name>)
//   address: <fault address>
//   frame: <return address>          one line per frame, innermost first
// The main instance sends 'C', then the text, on the connection it keeps with the crash-reporter
// instance, and dies; the crash-reporter instance writes what it received.
constexpr char kCrashMarker = 'C';
// A 64-bit frame line takes at most 26 characters ("frame: ", "0x", 16 digits, line break), so 64
// of them need 1,664 of the handler's 4,096 bytes.
constexpr int kMaxFrames = 64;
// The connection to report a crash on, or -1 for none. Set and cleared by signal_loop, taken by
// the handler.
std::atomic<int> g_crash_socket{-1};

// Text that does not fit before end is cut off without notice.
void put(char*& out, const char* end, const char* text) {
    while (*text && out < end) *out++ = *text++;
}

void put_number(char*& out, const char* end, unsigned long long value, unsigned base) {
    char digits[32];
    int n = 0;
    // Digits come out lowest first and are written back to front: 255 in base 16 gives "0xff". The
    // do-while makes zero print as one digit, and 32 places are enough for 64 bits in base 10 or
    // 16.
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value && n < 32);
    if (base == 16) put(out, end, "0x");
    while (n > 0 && out < end) *out++ = digits[--n];
}

// Async-signal-safe: formats into a stack buffer and writes once.
void on_fatal_signal(int signal, siginfo_t* info, void*) {
    // Taking the socket leaves -1 behind, so if several threads fault at once only the first sends
    // a dump, and two dumps cannot mix on the stream.
    const int fd = g_crash_socket.exchange(-1);
    if (fd >= 0) {
        char text[4096];
        char* out = text;
        const char* end = text + sizeof text;
        *out++ = kCrashMarker;
        put(out, end, "quorlan crash dump 1\npid: ");
        put_number(out, end, static_cast<unsigned long long>(::getpid()), 10);
        put(out, end, "\nsignal: ");
        put_number(out, end, static_cast<unsigned long long>(signal), 10);
        put(out, end, " (");
        // The abbreviation has no "SIG" in front, as in "SEGV"; an unknown number gives null and
        // prints as "?".
        put(out, end, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        put(out, end, ")\naddress: ");
        put_number(out, end, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr),
                   16);
        put(out, end, "\n");
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        for (int i = 0; i < count; ++i) {
            put(out, end, "frame: ");
            put_number(out, end, reinterpret_cast<unsigned long long>(frames[i]), 16);
            put(out, end, "\n");
        }
        (void)!::send(fd, text, static_cast<size_t>(out - text), MSG_NOSIGNAL);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void install_fatal_signal_handlers() {
    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not inside a signal handler
    static char alternate_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &on_fatal_signal;
    // SA_SIGINFO supplies the fault address. The handled signal stays blocked while its handler
    // runs, so the raise at the handler's end takes effect on return, under the default action,
    // and ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

tl::expected<std::filesystem::path, std::string> write_dump(const std::string& dump) {
    auto dir = dump_dir();
    if (!dir) return tl::make_unexpected(dir.error());
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The first 12 characters of a socket name are the fixed "temp-socket-", so this takes 8 of
    // its random hex digits. They keep two dumps from the same millisecond apart, as in
    // "1700000000000-0a1b2c3d.dump".
    const auto name =
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
        make_socket_name().substr(12, 8) + ".dump";
    const auto path = *dir / name;
    // O_EXCL makes an existing name an error, so an earlier dump is not overwritten; mode 0600
    // keeps the file to this user.
    Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) return tl::make_unexpected("cannot create " + path.string());
    std::size_t written = 0;
    // write may accept only part of the data, so the loop goes on from what was taken and repeats
    // interrupted calls.
    while (written < dump.size()) {
        const auto n = ::write(file.get(), dump.data() + written, dump.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return tl::make_unexpected("cannot write " + path.string());
        written += static_cast<std::size_t>(n);
    }
    return path;
}

}  // namespace

tl::expected<std::filesystem::path, std::string> dump_dir() {
    auto dir = private_runtime_dir();
    if (!dir) return dir;
    auto crashes = *dir / "Crashes";
    if (::mkdir(crashes.c_str(), 0700) != 0 && errno != EEXIST)
        return tl::make_unexpected("cannot create " + crashes.string() + ": " +
                                   std::strerror(errno));
    struct stat info {};
    // An existing folder was accepted above, so it is checked here; lstat does not follow a
    // symbolic link, which therefore fails as not a directory. Group or other access is refused,
    // not corrected: 0750 & 0077 leaves 0050.
    if (::lstat(crashes.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 0077) != 0)
        return tl::make_unexpected(crashes.string() + " is not a private folder of this user");
    return crashes;
}

std::optional<std::string> server_socket_argument(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        // The first argument that starts with the marker decides. Its value is the text after the
        // last "=", or the whole argument when it has none.
        if (!std::string_view(arg).starts_with(kServerMarker)) continue;
        const auto equals = arg.rfind('=');
        return equals == std::string::npos ? arg : arg.substr(equals + 1);
    }
    return std::nullopt;
}

// Gives "temp-socket-" and 32 hex digits from 16 random bytes. write_dump cuts its suffix out by
// position, so a change of prefix length must be made there too.
std::string make_socket_name() {
    std::array<unsigned char, 16> random{};
    std::size_t filled = 0;
    while (filled < random.size()) {
        // getrandom may be interrupted or return fewer bytes than asked for, so the rest is
        // requested until all 16 are filled.
        const auto got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) std::abort();  // the kernel's random source is always there on Linux
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "temp-socket-";
    for (unsigned char byte : random) {
        name += kHex[byte >> 4];
        name += kHex[byte & 0x0F];
    }
    return name;
}

tl::expected<std::filesystem::path, std::string> private_runtime_dir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path base = runtime && *runtime ? runtime : "/tmp";
    // /tmp is shared between users, so the user id goes into the name there: user 1000 gets
    // "quorlan-crash-reporter-1000". An empty XDG_RUNTIME_DIR counts as unset.
    std::filesystem::path dir =
        base / (runtime && *runtime ? std::string(kFolderName)
                                    : std::string(kFolderName) + "-" + std::to_string(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return tl::make_unexpected("cannot create " + dir.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    // mkdir also passes when the name is already taken, possibly by another user or by a symbolic
    // link, so type and owner are checked on the entry itself. This has to come before the chmod,
    // which follows links.
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return tl::make_unexpected(dir.string() + " is not a private folder of this user");
    }
    // A folder of this user with other permission bits is set to 0700 and kept, where dump_dir
    // would refuse one open to others.
    if ((info.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
        return tl::make_unexpected("cannot make " + dir.string() +
                                   " private: " + std::strerror(errno));
    }
    return dir;
}

// Serves one connection and then returns, blocking its thread throughout. Failures to set up the
// socket end it silently, and on_dump may be empty.
void serve(const std::string& socket_path,
           const std::function<void(const std::string& dump)>& on_dump) {
    auto address = socket_address(socket_path);
    if (!address) return;
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) return;
    ::unlink(socket_path.c_str());
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
            0 ||
        ::listen(listener.get(), 1) != 0) {
        return;
    }
    // Gives up if nobody connects within kStaleTimeout, so a spawned process is not left waiting
    // for a peer that never came.
    if (wait_readable(listener.get(), kStaleTimeout)) {
        Fd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::array<char, 4096> buffer{};
        std::optional<std::string> crash;  // set once the crash marker has arrived
        // Silence for kStaleTimeout ends the loop just as a closed connection does, so the
        // sender's kSignalInterval must stay shorter than that.
        while (connection.get() >= 0 && wait_readable(connection.get(), kStaleTimeout)) {
            const auto got = ::read(connection.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // the main instance has gone
            std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
            if (!crash) {
                // A stream keeps no message borders, so heartbeats and the dump may arrive in one
                // read: "ppCquorlan" starts the dump at "quorlan". Once crash is set the marker is
                // no longer searched for, and a later "C" is ordinary text.
                auto marker = piece.find(kCrashMarker);
                if (marker == std::string_view::npos) continue;  // heartbeats
                crash.emplace();
                piece.remove_prefix(marker + 1);
            }
            crash->append(piece);
        }
        if (crash && !crash->empty()) {
            // on_dump runs only after the dump has been written to disk; if writing fails, the
            // callback is skipped.
            if (write_dump(*crash) && on_dump) on_dump(*crash);
        }
    }
    ::unlink(socket_path.c_str());
}

// Shared by the Writer and the detached thread, and freed when the last of them lets go. pid and
// socket_path are set before the thread starts and not changed afterwards, so only the two flags
// need to be atomic.
struct Writer::State {
    pid_t pid = -1;
    std::string socket_path;
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
};

Writer::Writer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

// Polls every 5 ms and returns the last reading, so a zero time-out just reports the present
// state. The flag is never reset: true means the connection was made once, not that it still
// stands.
bool Writer::wait_connected(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_state->connected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_state->connected;
}

Writer::~Writer() {
    // Only asks the thread to stop and does not wait for it. The thread notices after its current
    // sleep, and its own reference keeps the state alive until then.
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
        // The spawned process needs time to bind its socket, so early attempts are expected to
        // fail and are repeated until kConnectTimeout has passed.
        connected = ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address),
                              sizeof(*address)) == 0;
        if (!connected) std::this_thread::sleep_for(kConnectRetry);
    }
    if (connected) {
        // The handlers report through this connection, which stays open for the process's life.
        g_crash_socket = connection.get();
        // The socket is published first, so a handler finds it from its first run, and connected
        // is set last, so a caller that sees it knows the handlers are in place.
        install_fatal_signal_handlers();
        state->connected = true;
    }
    while (connected && !state->stop) {
        const char signal = 'p';
        // MSG_NOSIGNAL turns a closed peer into an error return that ends the loop; without it
        // SIGPIPE could end the whole process.
        if (::send(connection.get(), &signal, 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(kSignalInterval);
        // WNOHANG only looks: the result equals pid once the child has ended, and 0 while it runs.
        if (::waitpid(state->pid, nullptr, WNOHANG) == state->pid) break;
    }
    // Cleared before the connection closes on return, so that a later fatal signal does not write
    // to a descriptor number that has since been reused.
    g_crash_socket = -1;
}

}  // namespace

// Returns as soon as the process is spawned, before any connection exists; wait_connected tells
// when the watch has begun.
tl::expected<std::unique_ptr<Writer>, std::string> start_writer(
    const std::filesystem::path& executable) {
    auto dir = private_runtime_dir();
    if (!dir) return tl::make_unexpected(dir.error());
    auto state = std::make_shared<Writer::State>();
    state->socket_path = (*dir / make_socket_name()).string();

    std::string program = executable.string();
    std::string argument = std::string(kServerMarker) + "=" + state->socket_path;
    // posix_spawn takes an array of mutable pointers ended by null, hence the two local strings
    // that own the text.
    char* argv[] = {program.data(), argument.data(), nullptr};
    // posix_spawn returns its error number instead of setting errno, so that value goes to
    // strerror.
    if (const int error =
            ::posix_spawn(&state->pid, program.c_str(), nullptr, nullptr, argv, environ)) {
        return tl::make_unexpected("cannot start the crash reporter: " +
                                   std::string(std::strerror(error)));
    }
    // Started after the spawn so that the thread sees the final pid. It receives a copy of the
    // pointer, because the original is moved into the Writer next.
    std::thread(signal_loop, state).detach();
    return std::make_unique<Writer>(std::move(state));
}

}  // namespace crash
