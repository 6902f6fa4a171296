#include "services/updater.hpp"

namespace services {

// Placeholder until the update check lands.
void check_updates_on_startup(shell::AppHandle) {}

}  // namespace services
