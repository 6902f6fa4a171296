#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the same
// folder (mode 0600, named ".<name>.XXXXXX"), are flushed to disk, and the temporary file is
// renamed over the target. A writer killed part-way leaves its temporary file behind; the owner of
// the target removes those under the target's lock when it opens it. Beside it: a lock that
// serialises the writers of a file across processes, waited for a bounded time, and a rename
// aside that never replaces a file.
// Thread: any; concurrent writers of one path must be serialised by the caller (FileLock does).

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services {

/// Fails with the path that failed and the operating system's error text ("<path>: <text>"); the
/// old file is then untouched.
tl::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                             std::string_view bytes);

/// Whether replace_file could write target now, without changing anything: the temporary file it
/// would make is made and removed again; where the folder does not exist yet, the nearest folder
/// that does must let it be made. Fails as replace_file does ("<path>: <text>").
tl::expected<void, std::string> check_writable_folder(const std::filesystem::path& target);

/// How long a lock is waited for where the operator waits: far above any save's hold.
inline constexpr std::chrono::milliseconds kLockWait{3000};

/// Why a lock was not taken.
struct LockFailure {
    /// Another open of the lock file (of any process) held it until the deadline.
    bool held = false;
    /// "<lock path>: <the operating system's error text>", or when held "<lock path> is held by
    /// process <pid> (<its name>)" (by "another program" when the holder cannot be told).
    std::string text;
};

/// An exclusive lock on "<target>.lock" beside target (created with mode 0600, never removed),
/// held while the object lives; it serialises the writers of target across processes.
class FileLock {
  public:
    /// Waits for the lock until `deadline` at most; a deadline already passed tries once.
    static tl::expected<FileLock, LockFailure> take(const std::filesystem::path& target,
                                                    std::chrono::steady_clock::time_point deadline);
    /// Waits kLockWait at most.
    static tl::expected<FileLock, LockFailure> take(const std::filesystem::path& target);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

  private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd;
};

/// Renames target, unchanged, to "<target>.<reason>-<UTC time as 20250102T030405Z>" (with "-2",
/// "-3" and so on when that name is taken) and gives the new path; never replaces anything.
/// Fails with "<target>: <the operating system's error text>".
tl::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& target,
                                                            std::string_view reason,
                                                            std::time_t when);

/// Removes the temporary files that killed writers of target left beside it. Call it holding
/// target's FileLock: a writer makes its temporary file before it can lock it, so only the lock
/// tells a fresh file from a stale one. A file that a live writer still holds is left alone too.
/// Best effort: a file that cannot be removed stays, and the next open tries again.
void remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace services
