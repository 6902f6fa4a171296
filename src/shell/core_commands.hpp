#pragma once
// The shell's own commands for pages: events, the window and the application's identity.
// Thread: main only, but for the emit of a page event.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/plugin.hpp"
#include "shell/command_message.hpp"
#include "shell/context.hpp"
#include "shell/gtk_event_bridge.hpp"
#include "shell/web_window.hpp"

namespace shell {

/// Answers at once, for the page in the caller's window.
using CoreCommand =
    std::function<core::CommandResult(WebWindow& caller, const nlohmann::ordered_json& args)>;

struct CoreCommandEnv {
    const Config* config = nullptr;
    /// The window with that label, or nothing.
    std::function<WebWindow*(const std::string& label)> find_window;
};

/// Keyed "plugin:<group>|<command>". Granted commands that are not here answer an error.
std::map<std::string, CoreCommand> core_commands(CoreCommandEnv env);

inline constexpr std::string_view kEmitCommand = "plugin:event|emit";

/// The page's emit of an event: the host's listeners get the payload as the message read it (a
/// payload that is a JSON string is that text itself, for a page that holds the JSON text
/// already) with the reply, which settles the page's message. Thread: any.
void emit_page_event(GtkEventBridge& events, const CommandMessage& message,
                     const core::EventReply& reply);

}  // namespace shell
