/*
 * Builds a plug-in on which nothing but the name is set here.
 */
#include "plugins/store.hpp"

namespace plugins::store {

core::Plugin init() {
    core::Plugin plugin;
    plugin.name = "store";
    return plugin;
}

}  // namespace plugins::store
