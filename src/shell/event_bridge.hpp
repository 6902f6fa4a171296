#pragma once
// Events between the page and the host. The GTK implementation lives in the web view; tests use a
// recording implementation.

#include <functional>
#include <string>
#include <tl/expected.hpp>

namespace shell {

class EventBridge {
  public:
    /// Called with the payload text exactly as the page sent it.
    using Listener = std::function<void(const std::string& payload)>;

    virtual ~EventBridge() = default;

    /// Thread: any. The listener runs on the event-dispatch thread, once per event of that name
    /// from any source; it must not block.
    virtual void listen(const std::string& event, Listener listener) = 0;

    /// Thread: any. Never blocks. Delivers the event to every web view; the payload is JSON text.
    /// Fails with the shell's error text (for instance once the loop has quit).
    virtual tl::expected<void, std::string> emit_all(const std::string& event,
                                                     const std::string& payload_json) = 0;
};

}  // namespace shell
