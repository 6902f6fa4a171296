#include "api/handlers/modules.hpp"

namespace api::handlers {

// Not built yet: the module has no procedures.
RpcRouter user_router() { return {}; }

}  // namespace api::handlers
