#include "services/updater.hpp"

namespace services {

std::shared_ptr<UpdaterService> UpdaterService::create(const shell::AppHandle& app) {
    auto service = std::make_shared<UpdaterService>(app);
    app.manage(service);
    return service;
}

// Placeholder until the update check lands.
void check_updates_on_startup(shell::AppHandle) {}

}  // namespace services
