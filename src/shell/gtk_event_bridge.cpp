/*
 * Carries events both ways between pages and host. dispatch runs the host's listeners on the
 * calling thread, while emit_all turns an event into a script and posts it to the main thread for
 * the registered views. The listener map is guarded by the mutex; the view list has no lock and
 * relies on staying on the main thread.
 */
#include "shell/gtk_event_bridge.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "shell/main_thread.hpp"
#include "shell/origin.hpp"

namespace shell {
namespace {

// The replace handler matters: by default dump throws on invalid UTF-8.
std::string json_string_literal(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The payload is encoded a second time, so {"a":1} reaches the page as a text to parse, not as an
// object. The leading test makes the script do nothing where the page bridge is absent.
std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
    return "window.__SHELL__&&window.__SHELL__._dispatch(" + json_string_literal(event) + "," +
           json_string_literal(payload_json) + ");";
}

void GtkEventBridge::listen_with_reply(const std::string& event, AnsweringListener listener) {
    std::lock_guard lock(m_mutex);
    m_listeners[event].push_back(std::move(listener));
}

void GtkEventBridge::dispatch(const std::string& event, const jsonio::JsonText& payload,
                              const core::EventReply& reply) {
    std::vector<AnsweringListener> listeners;
    {
        // The listeners are copied and called after the lock is released, so one may register
        // another without a deadlock; the new one first runs at the next event.
        std::lock_guard lock(m_mutex);
        if (auto it = m_listeners.find(event); it != m_listeners.end()) listeners = it->second;
    }
    for (const auto& listener : listeners) listener(payload, reply);
}

tl::expected<void, std::string> GtkEventBridge::emit_all(const std::string& event,
                                                         const std::string& payload_json) {
    if (main_loop_quit()) return tl::make_unexpected("the event loop has stopped");
    // Success means posted, not delivered. The closure holds this, so the bridge must outlive the
    // work queued on the main loop.
    post_to_main([this, script = event_delivery_script(event, payload_json)] {
        for (WebKitWebView* view : m_views) {
            // A view that shows another origin gets nothing from the host.
            const gchar* uri = webkit_web_view_get_uri(view);
            if (!uri || !is_app_origin(uri)) continue;
            webkit_web_view_evaluate_javascript(view, script.c_str(),
                                                static_cast<gssize>(script.size()), nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
        }
    });
    return {};
}

// The pointer is borrowed: remove_view must be called before the view is destroyed, or the next
// emit would use a dead one.
void GtkEventBridge::add_view(WebKitWebView* view) {
    m_views.push_back(view);
}

void GtkEventBridge::remove_view(WebKitWebView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

}  // namespace shell
