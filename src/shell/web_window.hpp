#pragma once
// One native window with its web view on the application origin. GTK objects stay behind Impl.
// Thread: main only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/context.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace shell {

/// Settles one page message: called once with the reply's JSON text. Thread: any.
using MessageReplyFn = std::function<void(std::string reply_json)>;

struct WebWindowOptions {
    const WindowConfig* config = nullptr;
    const Icon* icon = nullptr;
    /// Scripts injected at document start into the top frame of application pages, in order.
    std::vector<std::string> page_scripts;
    bool controlled_by_automation = false;
    /// A page message: its JSON text, whether the view showed the application origin, and how to
    /// answer it.
    std::function<void(std::string text, bool from_app_origin, MessageReplyFn reply)> on_message;
    /// A web address the user asked for that must not load in the view.
    std::function<void(const std::string& url)> on_external_url;
    /// The window was closed and destroyed.
    std::function<void()> on_destroyed;
};

class WebWindow {
  public:
    WebWindow(WebKitWebContext* context, WebWindowOptions options);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    const std::string& label() const;
    WebKitWebView* view() const;

    void show();
    void close();
    /// Starts moving the window with the pointer, as a press on a title bar does.
    void start_dragging();
    void toggle_maximize();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace shell
