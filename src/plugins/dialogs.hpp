#pragma once
#include "core/plugin.hpp"

namespace plugins::dialogs {

/// The native dialogs "dialog": "message" and "confirm" show a GTK message dialog over the main
/// window without blocking the loop; its page script turns the page's alert and confirm into them.
core::Plugin init();

}  // namespace plugins::dialogs
