/*
 * Builds one GTK window around one WebKit view and ties its signals to the callbacks in the
 * options. A page message goes to on_message with its origin flag, and its answer comes back
 * through a shared PendingReply on the main thread. Navigation is judged by decide_navigation, and
 * refused web addresses may go to on_external_url. A null window pointer in Impl means that the
 * window is gone, which the public methods test before they touch GTK. The constructor finishes
 * all wiring before it loads the page.
 */
#include "shell/web_window.hpp"

#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

#include <optional>

#include "shell/gobject_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/origin.hpp"
#include "shell/window_size.hpp"

namespace shell {
namespace {

std::string page_url(const std::string& page) {
    // The index page is the origin's root, which the asset server answers with it. The root is
    // written with its "/" so that the page scripts' URL pattern matches it.
    if (page.empty() || page == "index.html") return std::string(kAppOrigin) + "/";
    return std::string(kAppOrigin) + (page.front() == '/' ? "" : "/") + page;
}

// The pending reply to one page message. WebKit objects are released on the main thread only,
// wherever the last owner lets go.
class PendingReply {
  public:
    // Takes its own references to both objects, since the answer may come long after the signal
    // handler has returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : m_reply(webkit_script_message_reply_ref(reply)), m_context(ref_object(context)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() { webkit_script_message_reply_unref(m_reply); }

    void send(const std::string& text) {
        // The first answer wins and later ones are dropped. A plain bool is enough because send
        // runs only in work posted to the main thread.
        if (m_sent) return;
        m_sent = true;
        GObjectPtr<JSCValue> value(jsc_value_new_string(m_context.get(), text.c_str()));
        webkit_script_message_reply_return_value(m_reply, value.get());
    }

  private:
    WebKitScriptMessageReply* m_reply;
    GObjectPtr<JSCContext> m_context;
    bool m_sent = false;
};

std::shared_ptr<PendingReply> make_pending_reply(WebKitScriptMessageReply* reply,
                                                 JSCContext* context) {
    // The deleter posts the deletion instead of doing it, because the last copy of the reply
    // callback may be let go on a worker thread.
    return std::shared_ptr<PendingReply>(
        new PendingReply(reply, context),
        [](PendingReply* pending) { post_to_main([pending] { delete pending; }); });
}

// The work area of the monitor a new window opens on: the one under the pointer, where window
// managers place a window that names no position of its own; else the primary one.
std::optional<WindowSize> opening_work_area(GtkWidget* window) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
        gint x = 0;
        gint y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        monitor = gdk_display_get_monitor_at_point(display, x, y);
    }
    // The pointer may be missing and a display need not have a primary monitor, so the first
    // monitor is the last resort. With no monitor at all the caller keeps the configured size.
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return std::nullopt;
    GdkRectangle area{};
    // The work area leaves out panels and docks, so a window fitted to it is not hidden behind
    // them.
    gdk_monitor_get_workarea(monitor, &area);
    return WindowSize{.width = area.width, .height = area.height};
}

}  // namespace

// Its address is the data of every signal handler, so it must not move while they are connected;
// the unique_ptr in WebWindow keeps it in place.
struct WebWindow::Impl {
    WebWindowOptions options;
    // Window and view are borrowed: GTK owns the window, and the window owns the view as its
    // child. on_destroy sets both to null.
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GObjectPtr<WebKitUserContentManager> content_manager;
    std::vector<std::pair<gpointer, gulong>> signal_handlers;

    // Records the handler id so that the destructor can disconnect it before it destroys the
    // window.
    void connect(gpointer instance, const char* signal, GCallback callback) {
        signal_handlers.emplace_back(instance, g_signal_connect(instance, signal, callback, this));
    }

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The origin is taken from the view's own address when the message arrives, not from
        // anything the page says in it. A view without an address counts as foreign.
        const gchar* uri = webkit_web_view_get_uri(self->view);
        const bool from_app_origin = uri != nullptr && is_app_origin(uri);
        std::string text;
        // A message that is not a string is still passed on, with an empty text, so that it too
        // gets its answer from on_message.
        if (jsc_value_is_string(value)) {
            GCharPtr chars(jsc_value_to_string(value));
            if (chars) {
                text = chars.get();
                // A settings call carries a token: the engine's copy is not left in freed memory.
                explicit_bzero(chars.get(), strlen(chars.get()));
            }
        }
        auto pending = make_pending_reply(reply, jsc_value_get_context(value));
        // The callback may be called on any thread; it shares ownership of the pending reply and
        // moves the sending to the main thread.
        self->options.on_message(
            std::move(text), from_app_origin, [pending](std::string reply_json) {
                post_to_main(
                    [pending, reply_json = std::move(reply_json)] { pending->send(reply_json); });
            });
        // TRUE tells WebKit that the message is handled, although the answer may follow later.
        return TRUE;
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer data) {
        // Other decisions, such as those about responses, are left to WebKit's default handling by
        // returning FALSE.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;
        }
        auto* self = static_cast<Impl*>(data);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // A missing address becomes an empty text, which is neither the application origin nor a
        // web address and is therefore refused.
        const std::string url = uri ? uri : "";
        const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        const bool requested_by_user = webkit_navigation_action_is_user_gesture(action);
        auto verdict = decide_navigation(url, requested_by_user);
        // No new windows: even an application page stays in the one view.
        if (new_window && verdict == NavigationVerdict::Allow) verdict = NavigationVerdict::Refuse;
        if (verdict == NavigationVerdict::Allow) return FALSE;
        webkit_policy_decision_ignore(decision);
        if (verdict == NavigationVerdict::OpenExternally && self->options.on_external_url) {
            self->options.on_external_url(url);
        }
        return TRUE;
    }

    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        // Null tells WebKit that no view was made, so a page's request for a new window comes to
        // nothing.
        return nullptr;
    }

    // Runs when GTK destroys the window, for instance after the user closes it. The pointers are
    // cleared before on_destroyed is called, so that the callback already finds the window gone.
    static void on_destroy(GtkWidget*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->signal_handlers.clear();
        self->window = nullptr;
        self->view = nullptr;
        if (self->options.on_destroyed) self->options.on_destroyed();
    }

    void apply_window_config(const WindowConfig& config, const Icon* icon) {
        auto* gtk_window = GTK_WINDOW(window);
        gtk_window_set_title(gtk_window, config.title.c_str());
        // The configured size holds unless a work area is known, in which case fit_to_work_area
        // decides.
        WindowSize size{.width = config.width, .height = config.height};
        if (auto area = opening_work_area(window)) size = fit_to_work_area(config, *area);
        gtk_window_set_default_size(gtk_window, size.width, size.height);
        GdkGeometry hints{};
        int mask = 0;
        // One bound may be set without the other; the missing one gets a value that does not
        // limit. With only min_width 400 the hints are 400 by 0, and a missing maximum becomes
        // G_MAXINT.
        if (config.min_width || config.min_height) {
            hints.min_width = config.min_width.value_or(0);
            hints.min_height = config.min_height.value_or(0);
            mask |= GDK_HINT_MIN_SIZE;
        }
        if (config.max_width || config.max_height) {
            hints.max_width = config.max_width.value_or(G_MAXINT);
            hints.max_height = config.max_height.value_or(G_MAXINT);
            mask |= GDK_HINT_MAX_SIZE;
        }
        // Without a bound no hints are set, since the zeroed geometry carries no meaning of its
        // own.
        if (mask)
            gtk_window_set_geometry_hints(gtk_window, nullptr, &hints,
                                          static_cast<GdkWindowHints>(mask));
        gtk_window_set_resizable(gtk_window, config.resizable);
        gtk_window_set_decorated(gtk_window, config.decorations);
        gtk_window_set_deletable(gtk_window, config.closable);
        gtk_window_set_skip_taskbar_hint(gtk_window, config.skip_taskbar);
        gtk_window_set_keep_above(gtk_window, config.always_on_top);
        gtk_window_set_accept_focus(gtk_window, config.focus);
        if (config.center) gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
        if (config.maximized) gtk_window_maximize(gtk_window);
        if (config.fullscreen) gtk_window_fullscreen(gtk_window);
        // Four bytes per pixel without padding give the row length: 32 pixels make 128 bytes. The
        // window takes its own reference to the pixbuf, so the local one may go, but the pixels
        // must outlive both.
        if (icon && !icon->rgba.empty()) {
            // The pixels stay in the executable's read-only data; the pixbuf only borrows them.
            GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
                icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height,
                icon->width * 4, nullptr, nullptr));
            gtk_window_set_icon(gtk_window, pixbuf.get());
        }
    }

    void add_page_scripts() {
        // The scripts run only in pages whose address matches this pattern; the null ends the
        // list.
        const gchar* const allow_list[] = {"app://localhost/*", nullptr};
        // They go into the top frame alone and at document start, so they are in place before the
        // page's own scripts run.
        for (const auto& source : options.page_scripts) {
            WebKitUserScript* script = webkit_user_script_new(
                source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
            webkit_user_content_manager_add_script(content_manager.get(), script);
            // The manager holds its own reference, so the one from creation is given back here.
            webkit_user_script_unref(script);
        }
    }
};

WebWindow::WebWindow(WebKitWebContext* context, WebWindowOptions options)
    : m_impl(std::make_unique<Impl>()) {
    auto& impl = *m_impl;
    impl.options = std::move(options);
    // The configuration is kept by pointer, not copied: label() and toggle_maximize() read it
    // later, so it must outlive the window.
    const WindowConfig& config = *impl.options.config;

    impl.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    impl.apply_window_config(config, impl.options.icon);

    impl.content_manager.reset(webkit_user_content_manager_new());
    impl.add_page_scripts();
    webkit_user_content_manager_register_script_message_handler_with_reply(
        impl.content_manager.get(), "shell", nullptr);
    impl.connect(impl.content_manager.get(), "script-message-with-reply-received::shell",
                 G_CALLBACK(&Impl::on_message));

    // The content manager can only be given while the view is being created, which is why it is
    // set up first.
    impl.view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                     impl.content_manager.get(), "is-controlled-by-automation",
                     impl.options.controlled_by_automation ? TRUE : FALSE, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(impl.view);
    webkit_settings_set_enable_developer_extras(settings, config.devtools);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The pages are forms and tables: drawn on the CPU they paint sooner, and the web process
    // needs no GL driver for them (on a virtual display the software one takes seconds to start).
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    impl.connect(impl.view, "decide-policy", G_CALLBACK(&Impl::on_decide_policy));
    impl.connect(impl.view, "create", G_CALLBACK(&Impl::on_create));

    // The container takes over the new view's floating reference, so the view lives and dies with
    // the window.
    gtk_container_add(GTK_CONTAINER(impl.window), GTK_WIDGET(impl.view));
    gtk_widget_show(GTK_WIDGET(impl.view));
    impl.connect(impl.window, "destroy", G_CALLBACK(&Impl::on_destroy));

    // Loading comes last, so the page finds its scripts and the message handler, and even the
    // first navigation passes on_decide_policy.
    webkit_web_view_load_uri(impl.view, page_url(config.url).c_str());
    // The view was marked as shown above, but nothing appears until the window itself is shown;
    // with visible false the page loads in a hidden window until show() is called.
    if (config.visible) show();
}

// Handlers are disconnected before the window is destroyed, so on_destroy does not run and
// on_destroyed is not called when the owner deletes the WebWindow. If GTK has already destroyed
// the window, there is nothing left to do.
WebWindow::~WebWindow() {
    if (!m_impl->window) return;
    for (auto [instance, id] : m_impl->signal_handlers) g_signal_handler_disconnect(instance, id);
    gtk_widget_destroy(m_impl->window);
}

const std::string& WebWindow::label() const {
    return m_impl->options.config->label;
}

// Null once the window has been destroyed, and owned by the window before that.
WebKitWebView* WebWindow::view() const {
    return m_impl->view;
}

void WebWindow::show() {
    if (!m_impl->window) return;
    gtk_widget_show(m_impl->window);
    // Presenting also raises a window that is already shown, so show() on a visible window brings
    // it forward.
    gtk_window_present(GTK_WINDOW(m_impl->window));
}

void WebWindow::close() {
    // Asks for closing as the window's close button would, so the window goes away through GTK's
    // usual path and on_destroy, not by a direct destroy.
    if (m_impl->window) gtk_window_close(GTK_WINDOW(m_impl->window));
}

void WebWindow::start_dragging() {
    if (!m_impl->window) return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_impl->window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    gint x = 0;
    gint y = 0;
    // The window manager needs the pointer's place on the screen, not in the window, as the start
    // of the move. Without a pointer device no move begins.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(GTK_WINDOW(m_impl->window), GDK_BUTTON_PRIMARY, x, y,
                               GDK_CURRENT_TIME);
}

void WebWindow::toggle_maximize() {
    if (!m_impl->window) return;
    const auto& config = *m_impl->options.config;
    // A window configured as not resizable or not maximizable ignores the request, so a double
    // click on a page's own title bar cannot get past the configuration.
    if (!config.resizable || !config.maximizable) return;
    auto* gtk_window = GTK_WINDOW(m_impl->window);
    if (gtk_window_is_maximized(gtk_window)) {
        gtk_window_unmaximize(gtk_window);
    } else {
        gtk_window_maximize(gtk_window);
    }
}

}  // namespace shell
