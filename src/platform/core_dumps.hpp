#pragma once
// Keeps the program's memory, which holds account tokens, out of core dumps.

namespace platform {

/// Makes this process non-dumpable (no core file, no same-user attach) and sets its core-file
/// limit to zero, soft and hard, which every process it starts inherits: the web engine's
/// processes hold what the operator types, tokens included. Call first thing in main; the
/// crash-report path does not rely on core files. Thread: any, before other threads start.
void forbid_core_dumps();

}  // namespace platform
