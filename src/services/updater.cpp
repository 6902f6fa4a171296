#include "services/updater.hpp"

namespace services {

std::shared_ptr<UpdaterService> UpdaterService::create(const shell::AppHandle& app) {
    auto service = std::make_shared<UpdaterService>(app);
    app.manage(service);
    return service;
}

std::optional<shell::AppHandle> UpdaterService::app() const {
    auto registry = m_registry.lock();
    if (!registry) return std::nullopt;
    return shell::AppHandle{.registry = std::move(registry), .events = m_events, .exit = m_exit};
}

// Placeholder until the update check lands.
void check_updates_on_startup(shell::AppHandle) {}

}  // namespace services
