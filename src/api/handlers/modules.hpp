#pragma once
// The module routers, one per procedure module, with bare procedure names as keys.
#include "api/router.hpp"

namespace api::handlers {
RpcRouter product_router();
RpcRouter policy_router();
RpcRouter license_router();  // also carries the license-machine procedures
RpcRouter machine_router();
RpcRouter user_router();
RpcRouter service_info_router();
RpcRouter settings_router();
RpcRouter webhook_endpoint_router();
RpcRouter webhook_event_router();
}  // namespace api::handlers
