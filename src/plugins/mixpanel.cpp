#include "plugins/mixpanel.hpp"

namespace plugins::mixpanel {

// Placeholder until analytics lands: the command exists and sends nothing.
shell::Plugin init() {
    shell::Plugin plugin;
    plugin.name = "mixpanel";
    plugin.commands["track"] = [](const shell::AppHandle&, const nlohmann::json&,
                                  shell::CommandReply reply) { reply(nlohmann::json(nullptr)); };
    return plugin;
}

}  // namespace plugins::mixpanel
