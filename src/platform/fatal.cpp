/*
 * Prints the message, passes it to the installed hook, then ends the process without running
 * destructors or exit handlers.
 */
#include "platform/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_hook_mutex;
std::function<void(const std::string&)> g_hook;
}  // namespace

void set_fatal_hook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(g_hook_mutex);
    g_hook = std::move(hook);
}

void fatal_error(const std::string& message) {
    // The hook runs from a copy, outside the lock, so it can call set_fatal_hook without deadlock.
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(g_hook_mutex);
        hook = g_hook;
    }
    std::fprintf(stderr, "fatal error: %s\n", message.c_str());
    std::fflush(stderr);
    if (hook) hook(message);
    std::_Exit(kFatalExitCode);
}
