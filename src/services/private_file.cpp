#include "services/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace services {
namespace {

std::string os_error() {
    return std::strerror(errno);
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
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // creates the file with mode 0600
    if (fd < 0) return tl::unexpected(os_error());
    auto written = write_all(fd, bytes);
    if (::close(fd) != 0 && written) written = tl::unexpected(os_error());
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = tl::unexpected(os_error());
    }
    if (!written) {
        ::unlink(temp.c_str());
        return written;
    }
    // The rename itself is durable only once the folder is flushed.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace services
