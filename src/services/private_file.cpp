#include "services/private_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace services {
namespace {

constexpr std::size_t kUniqueLength = 6;  // the XXXXXX that mkostemp fills

/// "<path>: <the operating system's error text>", so that a failure says where it happened.
std::string os_error(const std::filesystem::path& where) {
    return where.string() + ": " + std::strerror(errno);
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

tl::expected<void, std::string> write_all(int fd, std::string_view bytes,
                                          const std::filesystem::path& where) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(os_error(where));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0) return tl::unexpected(os_error(where));
    return {};
}

/// 20250102T030405Z
std::string utc_stamp(std::time_t when) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

/// Renames without ever replacing what is at `to`: EEXIST when something is.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    return ::unlink(from.c_str());
}

/// "process <pid> (<name>)" of the process that holds a flock on the file open as `fd`, as
/// /proc/locks tells it; "another program" when it does not.
std::string lock_holder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return "another program";
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(info.st_dev),
                  ::minor(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; waiters read "1: -> FLOCK ...".
        std::istringstream fields(line);
        std::string number, type, advisory, mode, pid, where;
        if (!(fields >> number >> type >> advisory >> mode >> pid >> where)) continue;
        if (type != "FLOCK" || where != device) continue;
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string name;
        std::getline(comm, name);
        return "process " + pid + (name.empty() ? "" : " (" + name + ")");
    }
    return "another program";
}

/// The failure for a lock that `fd`, open on `path`, did not get in time.
LockFailure held_by_another(const std::string& path, int fd) {
    return LockFailure{.held = true, .text = path + " is held by " + lock_holder(fd)};
}

/// A fresh temporary file for target in its folder (mode 0600), locked until it is closed, so that
/// another process opening the store leaves it alone.
struct TemporaryFile {
    int fd = -1;
    std::string path;
};

tl::expected<TemporaryFile, std::string> create_temporary(const std::filesystem::path& target) {
    auto folder = target.parent_path();
    std::string temp =
        (folder / (temporary_prefix(target) + std::string(kUniqueLength, 'X'))).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // creates the file with mode 0600
    if (fd < 0) return tl::unexpected(os_error(folder.empty() ? "." : folder));
    ::flock(fd, LOCK_EX);
    return TemporaryFile{fd, std::move(temp)};
}

}  // namespace

tl::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                             std::string_view bytes) {
    auto folder = target.parent_path();
    auto temporary = create_temporary(target);
    if (!temporary) return tl::unexpected(std::move(temporary.error()));
    const int fd = temporary->fd;
    const std::string& temp = temporary->path;
    auto written = write_all(fd, bytes, temp);
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = tl::unexpected(os_error(target));
    }
    if (!written) ::unlink(temp.c_str());
    if (::close(fd) != 0 && written) written = tl::unexpected(os_error(temp));
    if (!written) return written;
    // The rename itself is durable only once the folder is flushed.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

tl::expected<void, std::string> check_writable_folder(const std::filesystem::path& target) {
    std::error_code error;
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (std::filesystem::is_directory(folder, error)) {
        auto temporary = create_temporary(target);
        if (!temporary) return tl::unexpected(std::move(temporary.error()));
        ::unlink(temporary->path.c_str());
        ::close(temporary->fd);
        return {};
    }
    // The first save makes the folder and its missing parents in the nearest one that exists.
    auto existing = folder;
    while (!std::filesystem::exists(existing, error) && existing.has_parent_path() &&
           existing.parent_path() != existing)
        existing = existing.parent_path();
    if (!std::filesystem::is_directory(existing, error)) {
        errno = ENOTDIR;
        return tl::unexpected(os_error(existing));
    }
    if (::faccessat(AT_FDCWD, existing.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return tl::unexpected(os_error(existing));
    return {};
}

tl::expected<FileLock, LockFailure> FileLock::take(const std::filesystem::path& target,
                                                   std::chrono::steady_clock::time_point deadline) {
    const auto path = target.string() + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return tl::unexpected(LockFailure{.text = os_error(path)});
    auto failed = [&](int error) {
        errno = error;
        LockFailure failure{.text = os_error(path)};
        ::close(fd);
        return tl::unexpected(std::move(failure));
    };
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return FileLock(fd);
    if (errno != EWOULDBLOCK) return failed(errno);
    if (std::chrono::steady_clock::now() >= deadline) {
        LockFailure failure = held_by_another(path, fd);
        ::close(fd);
        return tl::unexpected(std::move(failure));
    }

    // flock has no timed wait, and polling loses to a holder that takes it again at once: a
    // thread of its own waits in the kernel's queue, and gives the lock back if it comes too late.
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<int> error;  // set once flock returned: 0 when it took the lock
        bool abandoned = false;
    };
    auto wait = std::make_shared<Wait>();
    std::thread([fd, wait] {
        int taken = 0;
        while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        const int error = taken == 0 ? 0 : errno;
        std::lock_guard lock(wait->mutex);
        if (wait->abandoned) {
            ::close(fd);  // releases a lock that came too late
            return;
        }
        wait->error = error;
        wait->done.notify_one();
    }).detach();
    std::unique_lock lock(wait->mutex);
    if (!wait->done.wait_until(lock, deadline, [&] { return wait->error.has_value(); })) {
        // The thread closes fd once flock returns; it cannot before this lock is let go.
        LockFailure failure = held_by_another(path, fd);
        wait->abandoned = true;
        return tl::unexpected(std::move(failure));
    }
    if (*wait->error != 0) return failed(*wait->error);
    return FileLock(fd);
}

tl::expected<FileLock, LockFailure> FileLock::take(const std::filesystem::path& target) {
    return take(target, std::chrono::steady_clock::now() + kLockWait);
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);  // releases the lock
}

tl::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& target,
                                                            std::string_view reason,
                                                            std::time_t when) {
    const std::string base = target.string() + "." + std::string(reason) + "-" + utc_stamp(when);
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (rename_without_replacing(target, aside) == 0) return aside;
        if (errno != EEXIST) return tl::unexpected(os_error(target));
    }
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
