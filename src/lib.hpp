#pragma once
#include <string>
#include <tl/expected.hpp>

#include "core/app_handle.hpp"

/// The whole start-up; never returns (the event loop ends the process).
[[noreturn]] void run(int argc, char** argv);

/// The setup hook. Thread: main, after the main window exists and before any page message.
/// Registers the services, starts the start-up update check and logs the page's first-paint
/// report when it comes; an error is the display text of the registration failure.
tl::expected<void, std::string> setup_app(const core::AppHandle& app);
