#pragma once
// Installs a sink that keeps every record as "[LEVEL][target] message" while it lives.

#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/backend.hpp"

namespace test_support {

class LogCapture {
public:
    explicit LogCapture(logging::Level level = logging::Level::Trace)
        : m_sink(std::make_shared<Sink>()) {
        logging::install({m_sink}, level);
    }
    ~LogCapture() { logging::uninstall(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> records() const {
        std::lock_guard lock(m_sink->records_mutex);
        return m_sink->records;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::mutex records_mutex;
        std::vector<std::string> records;

        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(records_mutex);
            records.push_back("[" +
                              std::string(logging::level_name(logging::from_spdlog(msg.level))) +
                              "][" + std::string(msg.logger_name.data(), msg.logger_name.size()) +
                              "] " + std::string(msg.payload.data(), msg.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> m_sink;
};

}  // namespace test_support
