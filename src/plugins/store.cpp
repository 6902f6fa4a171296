#include "plugins/store.hpp"

namespace plugins::store {

shell::Plugin init() {
    shell::Plugin plugin;
    plugin.name = "store";
    return plugin;
}

}  // namespace plugins::store
