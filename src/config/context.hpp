#pragma once
// The application context, fixed at build time.

#include "shell/context.hpp"

namespace config {

/// Builds the whole context once; reads only constant data. Throws only on a programming error
/// in the constant data or exhausted memory.
shell::Context create_context();

/// The body of the start-up thread that builds the context: create_context, unchanged.
shell::Context context_creation_thread_body();

}  // namespace config
