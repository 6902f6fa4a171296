#include "plugins/updater.hpp"

namespace plugins::updater {

shell::Plugin init() {
    shell::Plugin plugin;
    plugin.name = "updater";
    return plugin;
}

}  // namespace plugins::updater
