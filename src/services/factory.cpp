/*
 * Builds the services in a fixed order, puts them into the application's state and then applies
 * the active account's configuration. register_services hands register_one a closure for each
 * service; register_one logs around the call and adds the service's name to an error. A store
 * failure ends the start-up there, before the later services exist, so the caller gets either that
 * error or success.
 */
#include "services/factory.hpp"

#include "logging/log.hpp"
#include "services/account.hpp"
#include "services/keygen.hpp"
#include "services/store.hpp"
#include "services/updater.hpp"

namespace services {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::services::factory";

/// Runs one registration step between its Debug and Info records.
template <class Register>
tl::expected<void, ServiceError> register_one(std::string_view type_name, Register&& register_it) {
    logging::debug(kLogTarget, "Registering " + std::string(type_name) + "...");
    tl::expected<void, ServiceError> done = register_it();
    if (!done) {
        // The text is built only when Error records are wanted. It must be built before the return
        // below, which moves the error away.
        if (logging::enabled(logging::Level::Error)) {
            logging::error(kLogTarget, "Failed to register " + std::string(type_name) + ": " +
                                           done.error().display());
        }
        return tl::unexpected(
            std::move(done.error())
                .context("Service registration failed for " + std::string(type_name)));
    }
    logging::info(kLogTarget, std::string(type_name) + " registered successfully");
    return {};
}

}  // namespace

tl::expected<void, ServiceError> register_services(const core::AppHandle& app) {
    using Step = tl::expected<void, ServiceError>;
    logging::info(kLogTarget, "Starting service registration...");
    // Only the store can fail; AccountService takes the two registered before it.
    if (auto done = register_one("StoreService",
                                 [&]() -> Step {
                                     auto store = StoreService::create(app);
                                     // The store's own error goes up unchanged; register_one adds
                                     // the context to it.
                                     if (!store) return tl::unexpected(std::move(store.error()));
                                     app.manage(std::move(*store));
                                     return {};
                                 });
        !done) {
        return done;
    }
    // The results of this step and the two after it are dropped, since their closures return
    // success on every path.
    register_one("KeygenService", [&]() -> Step {
        app.manage(std::make_shared<KeygenService>());
        return {};
    });
    register_one("AccountService", [&]() -> Step {
        AccountService::create(app);
        return {};
    });
    register_one("UpdaterService", [&]() -> Step {
        UpdaterService::create(app);
        return {};
    });

    logging::debug(kLogTarget, "Initializing post-registration configuration...");
    // Looks AccountService up in the application's state, so this must stay after the step that
    // creates it.
    app.state<AccountService>()->init_keygen_for_active_account();
    logging::info(kLogTarget, "Keygen configuration initialized successfully");
    logging::info(kLogTarget, "Updater service initialized");
    logging::info(kLogTarget, "All services registered successfully");
    return {};
}

}  // namespace services
