#include "plugins/updater.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace plugins::updater {

shell::Plugin plugin() {
    shell::Plugin p;
    p.name = "updater";
    // The page may not start an update: the commands exist only so that a call is refused by
    // the permission check rather than answered as unknown.
    for (const char* command : {"check", "download", "install", "download_and_install"}) {
        p.commands[command] = [](const shell::AppHandle&, const nlohmann::json&,
                                 shell::CommandReply reply) {
            reply(tl::unexpected(std::string("updates are installed by the host only")));
        };
    }
    return p;
}

}  // namespace plugins::updater
