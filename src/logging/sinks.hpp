#pragma once
// The sinks behind the facade besides standard output: a filter in front of another sink, the
// web view's event sink, and a log file opened with the start-up rotation rule.

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/sink.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "core/event_bridge.hpp"

namespace logging {

using TargetFilter = std::function<bool(std::string_view target)>;

/// Passes a record on only when the filter accepts its target. Thread: any.
class FilteredSink final : public spdlog::sinks::sink {
  public:
    FilteredSink(TargetFilter filter, spdlog::sink_ptr inner)
        : m_filter(std::move(filter)), m_inner(std::move(inner)) {}
    void log(const spdlog::details::log_msg& msg) override;
    void flush() override { m_inner->flush(); }
    void set_pattern(const std::string& pattern) override { m_inner->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        m_inner->set_formatter(std::move(formatter));
    }

  private:
    TargetFilter m_filter;
    spdlog::sink_ptr m_inner;
};

/// Sends each record to every web view as "log://log" {"message": the record line, "level": 1 for
/// Error to 5 for Trace}. Thread: any. Records logged while emitting are not sent again.
class WebviewSink final : public spdlog::sinks::sink {
  public:
    explicit WebviewSink(std::shared_ptr<core::EventBridge> events);
    void log(const spdlog::details::log_msg& msg) override;
    void flush() override {}
    void set_pattern(const std::string& pattern) override;
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override;

  private:
    std::shared_ptr<core::EventBridge> m_events;
    std::mutex m_mutex;  // guards the formatter only; emitting happens outside it
    std::unique_ptr<spdlog::formatter> m_formatter;
};

/// Appends each record line to a file with one write. A line the file cannot take whole (the disk
/// is full) is cut back out, so the file holds whole lines only, and every record tries again:
/// the log goes on by itself once there is room. Thread: any.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    /// Takes the descriptor, open for appending.
    explicit LogFileSink(int fd) : m_fd(fd) {}
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    // Nothing is buffered: each record is in the file once its write returns.
    void flush_() override {}

  private:
    /// Whether the whole line went in; a part that did is cut out again where it can be.
    bool append_whole(const char* data, std::size_t size);

    int m_fd;
    // A cut line stayed in the file (another writer appended after it): the next record first
    // ends it, so that it starts a line of its own.
    bool m_line_open = false;
};

/// Files larger than this are started afresh when opened at start-up.
inline constexpr std::uintmax_t kMaxLogFileSize = 40000;

/// Opens (creating the folder 0700 and the file 0600) a LogFileSink that appends to path, after
/// deleting a file over kMaxLogFileSize bytes. The path must name a regular file; it is opened
/// without blocking. Fails with a text naming the file and the cause.
tl::expected<spdlog::sink_ptr, std::string> open_log_file(const std::filesystem::path& path);

}  // namespace logging
