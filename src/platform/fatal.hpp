#pragma once
// Fatal errors: the host's equivalent of a panic. The message goes to standard error and to the
// crash-report client (once it is initialised); the process ends with exit code 101.

#include <functional>
#include <string>

inline constexpr int kFatalExitCode = 101;

/// Thread: any. Never returns.
[[noreturn]] void fatal_error(const std::string& message);

/// Installed by crash reporting; called with the message before the process ends.
void set_fatal_hook(std::function<void(const std::string&)> hook);
