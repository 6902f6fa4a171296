/*
 * Gathers the routers of the handler modules into one root and returns it by value. Each is merged
 * under its own prefix, whose closing dot separates module from procedure, as in
 * license.list_licenses.
 */
#include "api/handlers/modules.hpp"
#include "api/router.hpp"

namespace api {

RpcRouter build_router() {
    RpcRouter root;
    root.merge("product.", handlers::product_router());
    root.merge("policy.", handlers::policy_router());
    root.merge("license.", handlers::license_router());
    root.merge("machine.", handlers::machine_router());
    root.merge("user.", handlers::user_router());
    root.merge("service_info.", handlers::service_info_router());
    root.merge("settings.", handlers::settings_router());
    root.merge("webhook_endpoint.", handlers::webhook_endpoint_router());
    root.merge("webhook_events.", handlers::webhook_event_router());
    return root;
}

}  // namespace api
