#pragma once
#include "shell/context.hpp"

/// Builds the application context on a thread of its own with an 8 MiB stack and waits for it.
/// A thread that cannot be started is a fatal error; a context that fails while it is built ends
/// the process at once with exit code 101 after one line on standard error. Thread: main.
shell::Context build_context_on_own_thread();
