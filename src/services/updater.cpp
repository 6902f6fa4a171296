/*
 * Drives the start-up update check and reports its course in the log. check_updates_on_startup
 * stops early in a build without self-update; otherwise it takes the UpdaterService from the
 * application's state, where create must have put it, and asks it to check. The service builds an
 * engine from the configured settings, and a newer version goes to install_silently, which turns
 * the engine's callbacks into log lines. Failures travel back as ServiceError and are logged at
 * the end; none of them stops the application.
 */
#include "services/updater.hpp"

#include <fmt/format.h>

#include "build_settings.hpp"
#include "logging/log.hpp"

namespace services {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::services::updater";
constexpr std::string_view kRootTarget = "quorlan_lib";

tl::expected<void, ServiceError> install_silently(const updater::Updater& updater,
                                                  const updater::Update& update) {
    logging::info(kLogTarget, "Silently downloading and installing update: " + update.version);
    // The callbacks hold this counter and the update by reference. That is sound because both
    // outlive the download_and_install call, and copies of the chunk callback still add to the
    // same counter.
    std::uint64_t received = 0;
    updater::InstallCallbacks callbacks{
        .on_chunk =
            [&received](std::size_t chunk, std::optional<std::uint64_t> total) {
                received += chunk;
                // The percentage needs an announced, non-zero total to divide by, and is formatted
                // only when debug lines are wanted. With 512 of 2048 bytes received it reads
                // 25.0%.
                if (total && *total > 0 && logging::enabled(logging::Level::Debug)) {
                    double percent =
                        static_cast<double>(received) * 100.0 / static_cast<double>(*total);
                    logging::debug(
                        kLogTarget,
                        fmt::format("Silent update download progress: {:.1f}%", percent));
                }
            },
        // Nothing is installed yet when the last byte arrives: say what happened.
        .on_downloaded =
            [] { logging::info(kLogTarget, "Silent update downloaded; verifying its signature"); },
        .on_verified =
            [] {
                logging::info(kLogTarget,
                              "Silent update signature verified; starting the installer");
            },
        .on_started =
            [&update] {
                logging::info(kLogTarget, "Silent update installed: installer for " +
                                              update.version +
                                              " started; the application exits now");
            },
    };
    if (auto installed = updater.download_and_install(update, callbacks); !installed)
        return tl::unexpected(ServiceError::make(installed.error()));
    return {};
}

}  // namespace

std::shared_ptr<UpdaterService> UpdaterService::create(const core::AppHandle& app) {
    auto service = std::make_shared<UpdaterService>(app);
    app.manage(service);
    return service;
}

// The returned handle owns the registry for as long as the caller keeps it, so it should be held
// briefly. Once the registry is gone, the result is none.
std::optional<core::AppHandle> UpdaterService::app() const {
    auto registry = m_registry.lock();
    if (!registry) return std::nullopt;
    return core::AppHandle{.registry = std::move(registry), .events = m_events, .exit = m_exit};
}

tl::expected<void, ServiceError> UpdaterService::check_and_install() const {
    // The installer runs on its own; the process ends at once (the default exit), not through
    // the event loop, so that nothing else runs after the new version has started.
    return check_and_install_with(updater::configured_settings());
}

tl::expected<void, ServiceError> UpdaterService::check_and_install_with(
    updater::Settings settings) {
    logging::info(kLogTarget, "Checking for updates on startup");
    auto updater = updater::Updater::obtain(std::move(settings));
    if (!updater) return tl::unexpected(ServiceError::make(updater.error()));
    auto answer = updater->check();
    if (!answer) {
        // A failed check is logged here under the service's target, and again by
        // check_updates_on_startup under the root target; errors from obtain and the installation
        // are logged only there.
        if (logging::enabled(logging::Level::Error))
            logging::error(kLogTarget, "Failed to check for updates: " + answer.error());
        return tl::unexpected(ServiceError::make(answer.error()));
    }
    if (!answer->has_value()) {
        logging::info(kLogTarget, "No updates available");
        return {};
    }
    // The first star opens the expected, the second the optional, both tested above. The reference
    // stays valid because answer lives until the function returns.
    const auto& update = **answer;
    logging::info(kLogTarget, "Update available: " + update.version + ", downloading silently...");
    if (auto installed = install_silently(*updater, update); !installed) return installed;
    // Reached only when exit_process returns, as a replacement passed in the settings may; the
    // default one ends the process inside install_silently.
    logging::info(kLogTarget,
                  "Update " + update.version +
                      " downloaded and installed silently. Application will use the new "
                      "version on next restart.");
    return {};
}

void check_updates_on_startup(core::AppHandle app) {
    if (!build_settings::kSelfUpdate) {
        logging::info(kRootTarget, "Updates are left to the package manager: no update check");
        return;
    }
    auto service = app.state<UpdaterService>();
    logging::info(kRootTarget, "Checking for updates on startup...");
    auto result = service->check_and_install();
    if (!result) {
        if (logging::enabled(logging::Level::Error))
            logging::error(kRootTarget,
                           "Failed to check for updates on startup: " + result.error().display());
        return;
    }
    logging::info(kRootTarget, "Startup update check completed");
}

}  // namespace services
