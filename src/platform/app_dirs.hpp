#pragma once
// The application's own folders: $XDG_DATA_HOME/studio.velmoray.quorlan (default
// ~/.local/share/...) for the settings file, and its "logs" folder; the same name under
// $XDG_CACHE_HOME (default ~/.cache) for what can be made again.
// Thread: any. Reads the environment on every call.

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace platform {

inline constexpr const char* kAppIdentifier = "studio.velmoray.quorlan";

/// Fails with a short text when neither XDG_DATA_HOME (absolute) nor a home folder is known.
tl::expected<std::filesystem::path, std::string> app_data_dir();

/// As app_data_dir(), under XDG_CACHE_HOME.
tl::expected<std::filesystem::path, std::string> app_cache_dir();

tl::expected<std::filesystem::path, std::string> app_log_dir();

/// Creates dir and its missing ancestors with mode 0700 and takes group and other access from dir
/// itself (folders that hold the settings and logs are private). Fails with the operating
/// system's error text.
tl::expected<void, std::string> ensure_private_dir(const std::filesystem::path& dir);

}  // namespace platform
