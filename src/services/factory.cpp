#include "services/factory.hpp"

namespace services {

// Placeholder until the services land.
tl::expected<void, ServiceError> register_services(const shell::AppHandle&) { return {}; }

}  // namespace services
