#pragma once
#include <memory>
#include <optional>
#include <tl/expected.hpp>

#include "core/app_handle.hpp"
#include "services/service_error.hpp"
#include "services/update_engine.hpp"

namespace services {

/// The start-up update check's service. It refers to the application without owning it: the
/// registry owns the service, so an owning handle here would keep both alive for ever.
class UpdaterService {
  public:
    explicit UpdaterService(const core::AppHandle& app)
        : m_registry(app.registry), m_events(app.events), m_exit(app.exit) {}

    /// Builds the service and registers it.
    static std::shared_ptr<UpdaterService> create(const core::AppHandle& app);

    /// The application handle, while the application exists.
    std::optional<core::AppHandle> app() const;

    /// Checks once and, when a newer version exists, downloads, verifies and installs it; a
    /// successful installation ends the process with code 0. Thread: a task of the runtime.
    tl::expected<void, ServiceError> check_and_install() const;

    /// The same with explicit updater settings (tests).
    static tl::expected<void, ServiceError> check_and_install_with(updater::Settings settings);

  private:
    std::weak_ptr<core::StateRegistry> m_registry;
    std::shared_ptr<core::EventBridge> m_events;
    std::function<void(int)> m_exit;
};

/// Thread: a task of the runtime. Looks for a newer version and installs it silently; in a
/// build without self-update (a package's) it only logs that the package manager updates.
void check_updates_on_startup(core::AppHandle app);

}  // namespace services
