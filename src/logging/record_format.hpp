#pragma once
// The record line: "[YYYY-MM-DD][HH:MM:SS][LEVEL][target] message", time in UTC.

#include <spdlog/formatter.h>

#include <memory>
#include <string>

namespace logging {

/// line_end follows the message: "\n" for streams and files, "" for the web view's event.
std::unique_ptr<spdlog::formatter> record_formatter(const std::string& line_end = "\n");

}  // namespace logging
