#pragma once
// The sinks behind the facade besides standard output: a filter in front of another sink, the
// web view's event sink, and a log file opened with the start-up rotation rule.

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

/// Files larger than this are started afresh when opened at start-up.
inline constexpr std::uintmax_t kMaxLogFileSize = 40000;

/// Opens (creating the folder 0700 and the file 0600) a file sink that appends to path, after
/// deleting a file over kMaxLogFileSize bytes. Fails with a text naming the file and the cause.
tl::expected<spdlog::sink_ptr, std::string> open_log_file(const std::filesystem::path& path);

}  // namespace logging
