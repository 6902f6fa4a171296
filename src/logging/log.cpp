#include "logging/log.hpp"

// Placeholder facade until the log plug-in lands: records are discarded.
namespace logging {
bool enabled(Level) { return false; }
void write(Level, std::string_view, std::string_view) {}
}  // namespace logging
