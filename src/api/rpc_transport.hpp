#pragma once
// The procedure transport: page events "plugin:rspc:transport" in, "plugin:rspc:transport:resp"
// out. The listener only reads the payload and queues it; a request loop starts one task per
// request, so a slow procedure never holds up another and answers go out in the order the tasks
// finish; a response loop emits them.

#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "api/channel.hpp"
#include "api/router.hpp"
#include "api/wire.hpp"
#include "shell/app_handle.hpp"
#include "shell/plugin.hpp"

namespace api {

inline constexpr const char* kRequestEvent = "plugin:rspc:transport";
inline constexpr const char* kResponseEvent = "plugin:rspc:transport:resp";
inline constexpr const char* kTransportLogTarget = "quorlan_lib::api::rpc_transport";

/// Responses travel as their finished compact text: they are written on the request's own task.
using ResponseFrame = std::string;

class RpcTransport {
  public:
    /// The shell plug-in "rspc"; its set-up starts the queues, the loops and the listener.
    static shell::Plugin plugin(std::shared_ptr<const RpcRouter> router);

    /// Thread: the main thread, once. Fails only when the application has no event bridge.
    static tl::expected<void, std::string> setup(const shell::AppHandle& app,
                                                 std::shared_ptr<const RpcRouter> router);

    /// Thread: the event-dispatch thread; never blocks. An unreadable payload is logged (reason
    /// and position only) and dropped unanswered.
    static void on_request_event(const std::string& payload, Sender<RpcRequest>& requests);

    /// Thread: a task of its own; runs until the request queue is closed.
    static void request_loop(shell::AppHandle app, Receiver<RpcRequest>& requests,
                             std::shared_ptr<const RpcRouter> router,
                             Sender<ResponseFrame> responses);

    /// Thread: the request's own task; returns once every response of the request is queued.
    /// A request of another protocol version gets one 400 answer and is not executed; a
    /// subscription stop gets none.
    static void handle_request(const shell::AppHandle& app, const RpcRouter& router,
                               const RpcRequest& request, Sender<ResponseFrame>& responses);

    /// Thread: a task of its own; runs until the response queue is closed.
    static void response_loop(shell::AppHandle app, Receiver<ResponseFrame>& responses);
};

}  // namespace api
