/*
 * Passes log records from the facade to the installed spdlog sinks. A record is first checked
 * against an atomic level, without a lock; then its target's logger is found or created under the
 * mutex and used after the mutex is released. install swaps the sinks and resets what was derived
 * from the old ones, and uninstall is an install with no sinks.
 */
#include "logging/log.hpp"

#include <spdlog/logger.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "logging/backend.hpp"

namespace logging {
namespace {

// 0 is off: nothing passes until the log plug-in has installed its sinks.
std::atomic<int> g_level{0};

// Past this many remembered keys, warn_once writes every record rather than grow further.
constexpr std::size_t kMostWarnedKeys = 4096;

// The mutex guards all the other fields. Each logger in by_target holds its own copies of the sink
// pointers, so the map is valid only for the current sinks.
struct Loggers {
    std::mutex mutex;
    std::vector<spdlog::sink_ptr> sinks;
    std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> by_target;
    std::unordered_set<std::string> warned;  // target, a zero byte, key
};

Loggers& loggers() {
    // Leaked on purpose: workers may still log while static objects are destroyed at exit.
    static auto* instance = new Loggers();
    return *instance;
}

// Returns null when no sinks are installed. The shared pointer keeps a logger usable by its caller
// even if install clears the map meanwhile.
std::shared_ptr<spdlog::logger> logger_for(std::string_view target) {
    auto& all = loggers();
    std::lock_guard lock(all.mutex);
    if (all.sinks.empty()) return nullptr;
    auto it = all.by_target.find(std::string(target));
    if (it != all.by_target.end()) return it->second;
    auto logger =
        std::make_shared<spdlog::logger>(std::string(target), all.sinks.begin(), all.sinks.end());
    // An spdlog logger starts at info and would drop debug records itself; the facade's level is
    // meant to be the one filter.
    logger->set_level(spdlog::level::trace);
    // Each record is flushed as it is written, so none waits in a sink's buffer.
    logger->flush_on(spdlog::level::trace);
    return all.by_target.emplace(std::string(target), std::move(logger)).first->second;
}

}  // namespace

bool enabled(Level level) {
    // A higher number is less severe: with Info (3) installed, Warn (2) passes and Debug (4) does
    // not; at 0 even Error (1) fails.
    return static_cast<int>(level) <= g_level.load();
}

void write(Level level, std::string_view target, std::string_view message) {
    if (!enabled(level)) return;
    // The logger is used outside the lock, so a sink that logs in turn cannot deadlock here.
    if (auto logger = logger_for(target)) {
        logger->log(to_spdlog(level), spdlog::string_view_t(message.data(), message.size()));
    }
}

void warn_once(std::string_view target, std::string_view key, std::string_view message) {
    if (!enabled(Level::Warn)) return;
    {
        auto& all = loggers();
        std::lock_guard lock(all.mutex);
        // The zero byte keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise be
        // the same entry.
        std::string scoped = std::string(target) + '\0' + std::string(key);
        if (all.warned.contains(scoped)) return;
        if (all.warned.size() < kMostWarnedKeys) all.warned.insert(std::move(scoped));
    }
    // Called after the block has released the mutex, because logger_for locks the same
    // non-recursive one.
    write(Level::Warn, target, message);
}

void install(std::vector<spdlog::sink_ptr> sinks, Level level) {
    std::vector<spdlog::sink_ptr> old;
    {
        auto& all = loggers();
        std::lock_guard lock(all.mutex);
        old = std::exchange(all.sinks, std::move(sinks));
        // Cached loggers would go on writing to the old sinks. Clearing the warned keys lets each
        // warning appear once in the new sinks.
        all.by_target.clear();
        all.warned.clear();
        g_level = all.sinks.empty() ? 0 : static_cast<int>(level);
    }
    // Flushed outside the lock, so a slow sink does not hold up other threads' logging.
    for (auto& sink : old) sink->flush();
}

void uninstall() {
    install({}, Level::Error);
}

spdlog::level::level_enum to_spdlog(Level level) {
    switch (level) {
        case Level::Error:
            return spdlog::level::err;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Info:
            return spdlog::level::info;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Trace:
            return spdlog::level::trace;
    }
    return spdlog::level::trace;
}

// Not a full inverse of to_spdlog: critical is folded into Error, and any value not listed, such
// as off, becomes Trace.
Level from_spdlog(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::critical:
        case spdlog::level::err:
            return Level::Error;
        case spdlog::level::warn:
            return Level::Warn;
        case spdlog::level::info:
            return Level::Info;
        case spdlog::level::debug:
            return Level::Debug;
        default:
            return Level::Trace;
    }
}

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "TRACE";
}

}  // namespace logging
