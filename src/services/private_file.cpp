#include "services/private_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace services {
namespace {

constexpr std::size_t kUniqueLength = 6;  // the XXXXXX that mkostemp fills

std::string os_error() {
    return std::strerror(errno);
}

std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}

bool is_temporary_name(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueLength || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

tl::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(os_error());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0) return tl::unexpected(os_error());
    return {};
}

}  // namespace

tl::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                             std::string_view bytes) {
    auto folder = target.parent_path();
    std::string temp =
        (folder / (temporary_prefix(target) + std::string(kUniqueLength, 'X'))).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // creates the file with mode 0600
    if (fd < 0) return tl::unexpected(os_error());
    // Held until the rename, so that another process opening the store leaves this file alone.
    ::flock(fd, LOCK_EX);
    auto written = write_all(fd, bytes);
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = tl::unexpected(os_error());
    }
    if (!written) ::unlink(temp.c_str());
    if (::close(fd) != 0 && written) written = tl::unexpected(os_error());
    if (!written) return written;
    // The rename itself is durable only once the folder is flushed.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

void remove_stale_temporaries(const std::filesystem::path& target) {
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string prefix = temporary_prefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!is_temporary_name(it->path().filename().string(), prefix)) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

}  // namespace services
