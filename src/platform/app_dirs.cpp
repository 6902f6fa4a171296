/*
 * Works out the application's folder paths and makes a given folder private. An absolute XDG
 * variable wins; otherwise home_dir supplies the base, and its error text travels up unchanged
 * through app_dir_under to the public functions. Asking for a path creates nothing on disk; only
 * ensure_private_dir does that.
 */
#include "platform/app_dirs.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

tl::expected<std::filesystem::path, std::string> home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home);
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null. The entry's strings live in buffer, so
    // the path is built while buffer still exists.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    return tl::unexpected(std::string("no home directory is known"));
}

/// The application's folder under the base folder the variable names, else under home's default.
tl::expected<std::filesystem::path, std::string> app_dir_under(
    const char* variable, const std::filesystem::path& fallback) {
    // Relative values are to be ignored, as the XDG base-directory rules say.
    if (const char* base = std::getenv(variable); base != nullptr && base[0] == '/') {
        // With the variable set to /data this gives /data/studio.velmoray.quorlan; the fallback,
        // such as .local/share, plays no part.
        return std::filesystem::path(base) / kAppIdentifier;
    }
    auto home = home_dir();
    if (!home) return tl::unexpected(home.error());
    return *home / fallback / kAppIdentifier;
}

}  // namespace

tl::expected<std::filesystem::path, std::string> app_data_dir() {
    return app_dir_under("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

tl::expected<std::filesystem::path, std::string> app_cache_dir() {
    return app_dir_under("XDG_CACHE_HOME", ".cache");
}

tl::expected<std::filesystem::path, std::string> app_log_dir() {
    auto data = app_data_dir();
    if (!data) return tl::unexpected(data.error());
    return *data / "logs";
}

tl::expected<void, std::string> ensure_private_dir(const std::filesystem::path& dir) {
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        // For /a/b the calls are for /, /a and /a/b. A level that already exists is accepted, and
        // an ancestor keeps its mode.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return tl::unexpected(std::string(std::strerror(errno)));
        }
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) {
        return tl::unexpected(std::string(std::strerror(errno)));
    }
    // mkdir reports EEXIST for a plain file too, so only this check tells a folder from a file of
    // that name.
    if (!S_ISDIR(info.st_mode)) return tl::unexpected(std::string(std::strerror(ENOTDIR)));
    // Only others' access is taken away: a folder its owner made read-only stays so.
    if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), info.st_mode & 0700) != 0) {
        return tl::unexpected(std::string(std::strerror(errno)));
    }
    return {};
}

}  // namespace platform
