#pragma once
// Captures the records that reach the log facade, as "<level>|<target>|<message>".

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/backend.hpp"

namespace test_support {

class LogCapture {
  public:
    explicit LogCapture(logging::Level level = logging::Level::Debug)
        : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        m_sink->set_pattern("%l|%n|%v");
        logging::install({m_sink}, level);
    }
    ~LogCapture() { logging::uninstall(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> records() const {
        std::vector<std::string> out;
        for (auto line : m_sink->last_formatted()) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            out.push_back(std::move(line));
        }
        return out;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

}  // namespace test_support
