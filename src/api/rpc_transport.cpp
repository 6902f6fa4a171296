#include "api/rpc_transport.hpp"

namespace api {

// Placeholder until the transport lands.
shell::Plugin RpcTransport::plugin(std::shared_ptr<const RpcRouter>) {
    shell::Plugin plugin;
    plugin.name = "rspc";
    return plugin;
}

}  // namespace api
