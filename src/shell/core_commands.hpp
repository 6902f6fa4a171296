#pragma once
// The shell's own commands for pages: events, the window and the application's identity.
// Thread: main only.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/context.hpp"
#include "shell/gtk_event_bridge.hpp"
#include "shell/plugin.hpp"
#include "shell/web_window.hpp"

namespace shell {

/// Answers at once, for the page in the caller's window.
using CoreCommand =
    std::function<CommandResult(WebWindow& caller, const nlohmann::ordered_json& args)>;

struct CoreCommandEnv {
    const Config* config = nullptr;
    GtkEventBridge* events = nullptr;
    /// The window with that label, or nothing.
    std::function<WebWindow*(const std::string& label)> find_window;
};

/// Keyed "plugin:<group>|<command>". Granted commands that are not here answer an error.
std::map<std::string, CoreCommand> core_commands(CoreCommandEnv env);

}  // namespace shell
