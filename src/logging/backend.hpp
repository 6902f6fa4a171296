#pragma once
// What the log plug-in uses to put sinks behind the facade (log.hpp). Each target gets a logger
// of that name over the installed sinks.
// Thread: any.

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

#include <string_view>
#include <vector>

#include "logging/log.hpp"

namespace logging {

/// Replaces the sinks (flushing the old ones) and sets the facade's level; records of a lower
/// severity than level are dropped before any sink.
void install(std::vector<spdlog::sink_ptr> sinks, Level level);

/// Back to the initial state: no sinks, every record discarded.
void uninstall();

spdlog::level::level_enum to_spdlog(Level level);
Level from_spdlog(spdlog::level::level_enum level);

/// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
std::string_view level_name(Level level);

}  // namespace logging
