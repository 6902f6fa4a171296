/*
 * Holds the destinations of log records: a filter in front of another sink, a sink that emits
 * records as events to the web view, and one that appends them to a private file. The web view and
 * file sinks format a record into a local buffer first, then hand it on whole. open_log_file
 * prepares the directory and file and passes the open descriptor to the file sink, which closes it
 * when destroyed.
 */
#include "logging/sinks.hpp"

#include <fcntl.h>
#include <spdlog/pattern_formatter.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "logging/backend.hpp"
#include "logging/record_format.hpp"
#include "platform/app_dirs.hpp"

namespace logging {

// The filter sees only the logger's name, which is the record's target; a refused record never
// reaches the inner sink.
void FilteredSink::log(const spdlog::details::log_msg& msg) {
    if (m_filter(std::string_view(msg.logger_name.data(), msg.logger_name.size()))) {
        m_inner->log(msg);
    }
}

WebviewSink::WebviewSink(std::shared_ptr<core::EventBridge> events)
    : m_events(std::move(events)), m_formatter(record_formatter("")) {}

void WebviewSink::log(const spdlog::details::log_msg& msg) {
    // Emitting may itself log on this thread, which would come back here without end; such nested
    // records are skipped by this sink. Being per thread, the flag does not suppress records from
    // other threads.
    thread_local bool emitting = false;
    if (!m_events || emitting) return;
    spdlog::memory_buf_t line;
    {
        // The lock covers the formatter only, which the setters may replace, and is released
        // before the event is emitted.
        std::lock_guard lock(m_mutex);
        m_formatter->format(msg, line);
    }
    nlohmann::json payload{{"message", std::string(line.data(), line.size())},
                           {"level", static_cast<int>(from_spdlog(msg.level))}};
    emitting = true;
    // A failed delivery (the loop has quit) loses only this copy of the record.
    (void)m_events->emit_all(
        "log://log", payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    emitting = false;
}

void WebviewSink::set_pattern(const std::string& pattern) {
    std::lock_guard lock(m_mutex);
    m_formatter = std::make_unique<spdlog::pattern_formatter>(pattern);
}

void WebviewSink::set_formatter(std::unique_ptr<spdlog::formatter> formatter) {
    std::lock_guard lock(m_mutex);
    m_formatter = std::move(formatter);
}

LogFileSink::~LogFileSink() {
    ::close(m_fd);
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    // An earlier record was cut short and its remains could not be removed; the line break keeps
    // this record off that fragment. The flag is cleared only once a whole write succeeds.
    if (m_line_open) line.push_back('\n');
    formatter_->format(msg, line);
    if (append_whole(line.data(), line.size())) m_line_open = false;
}

// Returns true only when every byte was written. After a partial write it tries to restore the old
// length, and otherwise marks the line as open.
bool LogFileSink::append_whole(const char* data, std::size_t size) {
    struct stat before {};
    if (::fstat(m_fd, &before) != 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            continue;
        } else {
            break;
        }
    }
    if (done == size) return true;
    if (done == 0) return false;
    // Cut only what this write added: when the file has grown further meanwhile, another
    // writer's line follows the cut one.
    struct stat after {};
    // With 1000 bytes before and 30 of 80 written, the end should be 1030. Only if the file has
    // exactly that size is it cut back to 1000.
    const auto written_end = before.st_size + static_cast<off_t>(done);
    if (::fstat(m_fd, &after) == 0 && after.st_size == written_end &&
        ::ftruncate(m_fd, before.st_size) == 0)
        return false;
    m_line_open = true;
    return false;
}

tl::expected<spdlog::sink_ptr, std::string> open_log_file(const std::filesystem::path& path) {
    auto fail = [&](const std::string& why) {
        return tl::unexpected("cannot open log file " + path.string() + ": " + why);
    };
    if (auto made = platform::ensure_private_dir(path.parent_path()); !made)
        return fail(made.error());
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // A missing file sets the error and skips this step. A file over the limit is removed whole,
    // and the open below creates a new one; one of exactly the limit is kept.
    if (!error && size > kMaxLogFileSize && !std::filesystem::remove(path, error)) {
        return fail(error.message());
    }
    // Records name accounts and ids: the file is private, as the settings file is, also when an
    // earlier run left it readable to others. A named pipe in its place must not hold the start.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        // O_NONBLOCK only keeps the open from waiting; a pipe that has a reader still opens and is
        // turned away here.
        why = "not a regular file";
    } else if (::fchmod(fd, 0600) != 0) {
        // The mode given to open applies only to a file it creates, so an existing one needs this
        // call.
        why = std::strerror(errno);
    }
    if (!why.empty()) {
        ::close(fd);
        // No sink owns the descriptor yet, so this path closes it itself. The reason was stored as
        // text beforehand because close may change errno.
        return fail(why);
    }
    return std::make_shared<LogFileSink>(fd);
}

}  // namespace logging
