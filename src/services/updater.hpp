#pragma once
#include <memory>

#include "shell/app_handle.hpp"

namespace services {

/// The start-up update check's service: keeps the application handle it installs through.
class UpdaterService {
public:
    explicit UpdaterService(shell::AppHandle app) : m_app(std::move(app)) {}

    /// Builds the service and registers it.
    static std::shared_ptr<UpdaterService> create(const shell::AppHandle& app);

    const shell::AppHandle& app() const { return m_app; }

private:
    shell::AppHandle m_app;
};

/// Thread: a task of the runtime. Looks for a newer version and installs it silently.
void check_updates_on_startup(shell::AppHandle app);

}  // namespace services
