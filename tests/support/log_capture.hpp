/*
 * Gathers log output in memory so that a test can assert on it. Messages handed to the sink are
 * copied into one list, and the readers format a snapshot of that list, oldest first. Construction
 * installs the sink in the logging backend and destruction uninstalls the backend, so the lives of
 * two captures should not overlap.
 */
#pragma once
// Installs a sink that keeps every record while it lives, read back as "[LEVEL][target] message"
// (the log file's level names) or as "<level>|<target>|<message>" (the library's level names).

#include <spdlog/common.h>
#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/backend.hpp"

namespace test_support {

struct LogRecord {
    spdlog::level::level_enum level;
    std::string target;
    std::string message;
};

class LogCapture {
  public:
    explicit LogCapture(logging::Level level = logging::Level::Trace)
        : m_sink(std::make_shared<Sink>()) {
        logging::install({m_sink}, level);
    }
    ~LogCapture() { logging::uninstall(); }
    // A copy's destructor would uninstall the backend while the original still captures.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> entries() const {
        std::lock_guard lock(m_sink->records_mutex);
        return m_sink->records;
    }

    /// "[WARN][target] message"
    std::vector<std::string> records() const {
        return lines([](const LogRecord& r) {
            return "[" + std::string(logging::level_name(logging::from_spdlog(r.level))) + "][" +
                   r.target + "] " + r.message;
        });
    }

    /// "warning|target|message"
    std::vector<std::string> piped_records() const {
        return lines([](const LogRecord& r) {
            const auto name = spdlog::level::to_string_view(r.level);
            // Trailing line ends are cut: "warning|net|done\r\n" gives "warning|net|done".
            std::string line =
                std::string(name.data(), name.size()) + "|" + r.target + "|" + r.message;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            return line;
        });
    }

  private:
    // The base class holds its own mutex around sink_it_, but readers outside cannot take that
    // one, so the list has a second mutex.
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::mutex records_mutex;
        std::vector<LogRecord> records;

        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(records_mutex);
            // Name and payload are views that last only for the logging call, so their bytes are
            // copied.
            records.push_back({msg.level,
                               std::string(msg.logger_name.data(), msg.logger_name.size()),
                               std::string(msg.payload.data(), msg.payload.size())});
        }
        void flush_() override {}
    };

    // Works on a copy of the list, so no lock is held while format runs.
    template <class Format>
    std::vector<std::string> lines(Format format) const {
        std::vector<std::string> out;
        for (const auto& record : entries()) out.push_back(format(record));
        return out;
    }

    std::shared_ptr<Sink> m_sink;
};

}  // namespace test_support
