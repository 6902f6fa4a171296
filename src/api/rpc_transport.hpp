#pragma once
// The procedure transport: page events "plugin:rspc:transport" in, "plugin:rspc:transport:resp" out.

#include <memory>

#include "api/router.hpp"
#include "shell/plugin.hpp"

namespace api {

class RpcTransport {
public:
    /// The shell plug-in "rspc"; its set-up starts the queues, the loops and the listener.
    static shell::Plugin plugin(std::shared_ptr<const RpcRouter> router);
};

}  // namespace api
