#include "plugins/updater.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace plugins::updater {

core::Plugin plugin() {
    core::Plugin p;
    p.name = "updater";
    // The page may not start an update: the commands exist only so that a call is refused by
    // the permission check rather than answered as unknown.
    for (const char* command : {"check", "download", "install", "download_and_install"}) {
        p.commands[command] = [](const core::AppHandle&, const nlohmann::json&,
                                 core::CommandReply reply) {
            reply(tl::unexpected(std::string("updates are installed by the host only")));
        };
    }
    return p;
}

}  // namespace plugins::updater
