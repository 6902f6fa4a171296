#pragma once
// The out-of-process crash-dump writer: the main instance starts a crash-reporter instance of the
// same executable and keeps signalling it over a Unix socket in a private runtime folder; the
// crash-reporter instance serves that socket until the main instance disconnects or falls silent.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace crash {

inline constexpr std::string_view kServerMarker = "--crash-reporter-server";
inline constexpr std::chrono::milliseconds kConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kConnectRetry{50};
inline constexpr std::chrono::milliseconds kStaleTimeout{5000};
inline constexpr std::chrono::milliseconds kSignalInterval{2500};

/// The socket name when these arguments make a crash-reporter instance: the text after the last
/// "=" of the first argument that begins with the marker (the whole argument without "=").
std::optional<std::string> server_socket_argument(const std::vector<std::string>& args);

/// "temp-socket-" followed by 32 lower-case hexadecimal digits of a fresh random value.
std::string make_socket_name();

/// The folder for the socket: "quorlan-crash-reporter" in the user's runtime folder, created with
/// mode 0700; refused when it exists as anything but the user's own folder.
tl::expected<std::filesystem::path, std::string> private_runtime_dir();

/// The folder of the dumps: "Crashes" inside the private runtime folder, mode 0700.
tl::expected<std::filesystem::path, std::string> dump_dir();

/// Crash-reporter instance: serves the socket until the main instance has disconnected or stayed
/// silent for the stale time-out (also when it never connects). When the main instance reports a
/// crash before it goes, the dump is written to dump_dir() (mode 0600) and handed to on_dump.
/// Thread: the caller's; blocks.
void serve(const std::string& socket_path,
           const std::function<void(const std::string& dump)>& on_dump = {});

/// Main instance: the running crash-reporter instance and the thread that signals it.
class Writer {
  public:
    ~Writer();
    struct State;
    explicit Writer(std::shared_ptr<State> state);

    /// Whether the crash-reporter instance accepted the connection within the time-out; from
    /// then on a fatal signal of this process is reported to it before the process ends.
    bool wait_connected(std::chrono::milliseconds timeout) const;

  private:
    std::shared_ptr<State> m_state;
};

/// Main instance: starts the executable as crash-reporter instance with exactly one argument,
/// the marker, "=" and the socket path, then connects and signals it from a thread of its own.
tl::expected<std::unique_ptr<Writer>, std::string> start_writer(
    const std::filesystem::path& executable);

}  // namespace crash
