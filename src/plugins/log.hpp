#pragma once
#include <string_view>

#include "core/plugin.hpp"

namespace plugins {

/// The log plug-in "log". Its set-up opens "webview.log" and the native log file in the log
/// folder (rotating files over the size limit), installs the sinks (standard output, the web
/// view, the two files) behind the facade and raises the facade's level from off to Info. When a
/// file or folder cannot be opened, standard error and the web view take every record instead,
/// and a warning says why; the set-up never fails.
core::Plugin build_log_plugin();

/// The "webview" file takes exactly the records whose target is "webview".
bool webview_log_filter(std::string_view target);
/// The native file takes every other record.
bool native_log_filter(std::string_view target);

/// The native log file's name, without ".log".
inline constexpr std::string_view kNativeLogName = "quorlan";

}  // namespace plugins
