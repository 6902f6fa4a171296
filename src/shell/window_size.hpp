#pragma once
// The size a window opens at on the screen it opens on. Thread: any.

#include "shell/context.hpp"

namespace shell {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The configured size where it fits the work area (the monitor less panels and docks), else the
/// work area's size; never below the configured minimum size, which the window cannot go under.
WindowSize fit_to_work_area(const WindowConfig& config, WindowSize work_area);

}  // namespace shell
