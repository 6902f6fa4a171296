#include "plugins/log.hpp"

namespace plugins {

// Placeholder until logging lands.
shell::Plugin build_log_plugin() {
    shell::Plugin plugin;
    plugin.name = "log";
    return plugin;
}

}  // namespace plugins
