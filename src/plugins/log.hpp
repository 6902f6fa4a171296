#pragma once
#include "shell/plugin.hpp"

namespace plugins {
/// The log plug-in "log": its set-up opens the log files and installs the facade's sinks.
shell::Plugin build_log_plugin();
}  // namespace plugins
