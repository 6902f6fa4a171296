#pragma once
// The task runtime that runs procedures, the transport's loops and the update check.
// Tasks may block (service calls are blocking HTTP requests), so the pool grows: a task never waits
// for another task to finish before it starts. Idle workers are reused and leave after a while.

#include <functional>

namespace core {

/// Thread: any. Never blocks. Starts fn on a worker thread.
void spawn(std::function<void()> fn);

}  // namespace core
