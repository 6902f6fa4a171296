// floor-window [--dist DIR] [--path PATH] [--until paint|message|none] [--messages N]
// The floor the program is measured against: a bare GTK window with one web view, made with the
// engine settings of the program's own window (sandboxed web process, no GPU drawing, no GL or
// EGL in this process, the app:// scheme marked secure and CORS-enabled, page scripts at document
// start, a script message handler with replies), and nothing else: no plug-ins, no bridge, no
// services. It is shown at once and loads app://localhost<PATH> (default "/"), served from DIR
// as the program serves its interface (an unknown path gets DIR/index.html); without DIR every
// path is an empty page.
//
// Prints "first-paint <ms>" once the page has painted after its document was parsed (milliseconds
// since its navigation began, as the interface reports its own), and "message <text>" for each
// text the page posts with window.webkit.messageHandlers.floor.postMessage. Exits after the first
// paint (--until paint, the default), after the Nth message (--until message, --messages N, one
// unless given), or when it is ended (--until none: its caller reads it at rest).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::string dist;
    std::string path = "/";
    enum class Until { paint, message, none } until = Until::paint;
    long messages = 1;
};

// The interface asks its host through this global; the floor answers nothing, so the interface
// draws what it draws before its first answer.
constexpr const char* kBridgeStub = R"(
window.__SHELL__ = {
  invoke: () => Promise.resolve(null),
  emit: () => Promise.resolve(null),
  listen: () => Promise.resolve(() => {}),
  metadata: { currentWindow: { label: "main" } },
};)";

// As the interface's own first-paint report: a frame callback runs just before the frame is
// drawn, so the task after it runs once it has been drawn.
constexpr const char* kFirstPaintReport = R"(
document.addEventListener("DOMContentLoaded", () => {
  requestAnimationFrame(() => setTimeout(() => {
    window.webkit.messageHandlers.floor.postMessage("first-paint " + Math.round(performance.now()));
  }, 0));
});)";

bool read_options(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--dist") {
            options.dist = value;
        } else if (flag == "--path" && !value.empty() && value.front() == '/') {
            options.path = value;
        } else if (flag == "--until" && value == "paint") {
            options.until = Options::Until::paint;
        } else if (flag == "--until" && value == "message") {
            options.until = Options::Until::message;
        } else if (flag == "--until" && value == "none") {
            options.until = Options::Until::none;
        } else if (flag == "--messages" && std::atol(value.c_str()) > 0) {
            options.messages = std::atol(value.c_str());
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

const char* content_type(std::string_view path) {
    auto ends = [path](std::string_view suffix) { return path.ends_with(suffix); };
    if (ends(".js")) return "text/javascript";
    if (ends(".css")) return "text/css";
    if (ends(".svg")) return "image/svg+xml";
    if (ends(".png")) return "image/png";
    return "text/html";
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& options = *static_cast<const Options*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    gchar* contents = nullptr;
    gsize length = 0;
    if (!options.dist.empty()) {
        const bool safe = path.find("..") == std::string::npos && path != "/";
        if (!safe ||
            !g_file_get_contents((options.dist + path).c_str(), &contents, &length, nullptr)) {
            path = "/index.html";
            g_file_get_contents((options.dist + path).c_str(), &contents, &length, nullptr);
        }
    }
    if (contents == nullptr) {
        path = "/index.html";
        contents =
            g_strdup("<!doctype html><html><head><title></title></head><body></body></html>");
        length = std::strlen(contents);
    }
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, length, g_free);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_content_type(response, content_type(path));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type(path));
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "app://localhost");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
    const auto& options = *static_cast<const Options*>(data);
    static long posted = 0;
    gchar* text = jsc_value_to_string(value);
    const std::string_view line = text;
    const bool paint = line.starts_with("first-paint ");
    std::printf("%s%s\n", paint ? "" : "message ", text);
    std::fflush(stdout);
    g_free(text);
    JSCValue* none = jsc_value_new_null(jsc_value_get_context(value));
    webkit_script_message_reply_return_value(reply, none);
    g_object_unref(none);
    if (!paint) ++posted;
    const bool done = paint
                          ? options.until == Options::Until::paint
                          : options.until == Options::Until::message && posted >= options.messages;
    if (done) gtk_main_quit();
    return TRUE;
}

void add_script(WebKitUserContentManager* manager, const char* source) {
    const gchar* const allow_list[] = {"app://localhost/*", nullptr};
    WebKitUserScript* script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
    static Options options;
    if (!read_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: floor-window [--dist DIR] [--path PATH] [--until paint|message|none] "
                     "[--messages N]\n");
        return 2;
    }
    // As the program: no GL while the toolkit opens the display, no EGL while the engine's
    // context is made (the web process still draws with the drivers).
    g_setenv("GDK_GL", "disable", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "floor-window: cannot open the display\n");
        return 1;
    }
    g_unsetenv("GDK_GL");
    g_setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null", TRUE);
    WebKitWebContext* context = webkit_web_context_new();
    g_unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "app", &answer_request, &options, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1340, 800);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    add_script(manager, kBridgeStub);
    add_script(manager, kFirstPaintReport);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "floor",
                                                                           nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::floor", G_CALLBACK(on_message),
                     &options);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", manager, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, ("app://localhost" + options.path).c_str());
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
