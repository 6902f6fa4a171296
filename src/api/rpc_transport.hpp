#pragma once
// The procedure transport: page events "plugin:rspc:transport" in, "plugin:rspc:transport:resp"
// out, as the reply to the page's own event. The listener only reads the payload and queues it; a
// request loop starts one task per request, so a slow procedure never holds up another, and each
// task answers its request as soon as it has finished.

#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "api/channel.hpp"
#include "api/router.hpp"
#include "api/wire.hpp"
#include "core/app_handle.hpp"
#include "core/event_bridge.hpp"
#include "core/plugin.hpp"

namespace api {

inline constexpr const char* kRequestEvent = "plugin:rspc:transport";
inline constexpr const char* kResponseEvent = "plugin:rspc:transport:resp";

/// Responses travel as their finished compact text: they are written on the request's own task.
using ResponseFrame = std::string;

/// A request read from a page event, with the reply that takes its answer back to that page.
struct QueuedRequest {
    RpcRequest request;
    core::EventReply reply;
};

class RpcTransport {
  public:
    /// The shell plug-in "rspc"; its set-up starts the queue, the loop and the listener.
    static core::Plugin plugin(std::shared_ptr<const RpcRouter> router);

    /// Thread: the main thread, once. Fails only when the application has no event bridge.
    static tl::expected<void, std::string> setup(const core::AppHandle& app,
                                                 std::shared_ptr<const RpcRouter> router);

    /// Thread: the thread that reads the page's message; never blocks. A readable payload is
    /// queued. An unreadable one is logged (reason and position only) and answered: with a 400
    /// response when its id reads, else by refusing the page's event with the reason.
    static void on_request_event(const jsonio::JsonText& payload, const core::EventReply& reply,
                                 Sender<QueuedRequest>& requests);

    /// Thread: a task of its own; runs until the request queue is closed.
    static void request_loop(core::AppHandle app, Receiver<QueuedRequest>& requests,
                             std::shared_ptr<const RpcRouter> router);

    /// Thread: the request's own task. The request's one answer: a request of another protocol
    /// version gets a 400 answer and is not executed; a subscription stop gets none.
    static std::optional<ResponseFrame> handle_request(const core::AppHandle& app,
                                                       const RpcRouter& router,
                                                       const RpcRequest& request);

    /// Thread: any. Sends the answer back through the reply; a failure is logged.
    static void respond(const core::EventReply& reply, const ResponseFrame& frame);
};

}  // namespace api
