#pragma once
#include <tl/expected.hpp>

#include "core/app_handle.hpp"
#include "services/service_error.hpp"

namespace services {

/// Thread: main, inside the setup hook. Registers StoreService, KeygenService, AccountService and
/// UpdaterService in this order, then configures the client for the active account.
tl::expected<void, ServiceError> register_services(const core::AppHandle& app);

}  // namespace services
