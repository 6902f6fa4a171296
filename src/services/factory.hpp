#pragma once
#include <tl/expected.hpp>

#include "services/service_error.hpp"
#include "shell/app_handle.hpp"

namespace services {

/// Thread: main, inside the setup hook. Registers StoreService, KeygenService, AccountService and
/// UpdaterService in this order, then configures the client for the active account.
tl::expected<void, ServiceError> register_services(const shell::AppHandle& app);

}  // namespace services
