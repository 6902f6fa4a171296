#pragma once
#include "shell/app_handle.hpp"

namespace services {

/// Thread: a task of the runtime. Looks for a newer version and installs it silently.
void check_updates_on_startup(shell::AppHandle app);

}  // namespace services
