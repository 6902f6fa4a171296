#pragma once
// Page events for GTK web views: the page's "plugin:event|emit" reaches the host's listeners with
// the reply to the page's message, and emit_all calls the page bridge's dispatch function in every
// web view that shows the application origin.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/event_bridge.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace shell {

/// The script that hands one event to the page bridge: both arguments are JSON string literals
/// written by the JSON library (invalid UTF-8 replaced), never spliced by hand.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

class GtkEventBridge final : public core::EventBridge {
  public:
    void listen_with_reply(const std::string& event, AnsweringListener listener) override;
    tl::expected<void, std::string> emit_all(const std::string& event,
                                             const std::string& payload_json) override;

    /// Thread: any. Runs every host listener of the event with the payload and the reply.
    void dispatch(const std::string& event, const jsonio::JsonText& payload,
                  const core::EventReply& reply);

    /// Thread: main. The web views that receive emitted events.
    void add_view(WebKitWebView* view);
    void remove_view(WebKitWebView* view);

  private:
    std::mutex m_mutex;
    std::map<std::string, std::vector<AnsweringListener>> m_listeners;
    std::vector<WebKitWebView*> m_views;  // main thread only
};

}  // namespace shell
