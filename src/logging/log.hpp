#pragma once
// The logging facade. Every record has a level and a target (the module path). Until the log
// plug-in installs its sinks the facade is off and every record is discarded.
// Thread: any. Never put a token into a message.

#include <string_view>

namespace logging {

enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

/// Whether a record of this level would reach the sinks now.
bool enabled(Level level);

void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    write(Level::Warn, target, message);
}
/// A Warn record the first time key is given under target while the sinks are installed; later
/// ones are dropped. For what every read of the service's answers would report again.
void warn_once(std::string_view target, std::string_view key, std::string_view message);

inline void info(std::string_view target, std::string_view message) {
    write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    write(Level::Debug, target, message);
}

}  // namespace logging
