#include "shell/application.hpp"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "core/task_runtime.hpp"
#include "logging/log.hpp"
#include "page_scripts.hpp"
#include "platform/app_dirs.hpp"
#include "platform/fatal.hpp"
#include "shell/app_scheme.hpp"
#include "shell/command_message.hpp"
#include "shell/core_commands.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/gtk_event_bridge.hpp"
#include "shell/main_thread.hpp"
#include "shell/single_instance.hpp"
#include "shell/web_window.hpp"

namespace shell {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::shell::application";
// The web engine's folder inside the program's data and cache folders.
constexpr const char* kWebEngineFolder = "web-engine";

// The engine keeps its data and cache in folders of the program's own (one name for everything
// it keeps), made private before the engine fills them. Where they cannot be made, it keeps
// nothing on disk.
GObjectPtr<WebKitWebsiteDataManager> new_website_data_manager() {
    auto data = platform::app_data_dir();
    auto cache = platform::app_cache_dir();
    if (data && cache) {
        const std::filesystem::path data_dir = *data / kWebEngineFolder;
        const std::filesystem::path cache_dir = *cache / kWebEngineFolder;
        if (platform::ensure_private_dir(data_dir) && platform::ensure_private_dir(cache_dir)) {
            return GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
                "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(),
                nullptr));
        }
    }
    return GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
}

// Runs make() with the variable set to value for this process alone, unless the user set it: the
// libraries concerned read it once, and the processes this one starts later see the environment
// it was given.
template <typename Make>
auto with_own_environment(const char* name, const char* value, Make make) {
    const bool set_by_user = g_getenv(name) != nullptr;
    if (!set_by_user) g_setenv(name, value, TRUE);
    auto made = make();
    if (!set_by_user) g_unsetenv(name);
    return made;
}

// On a machine with 16 GB or more, the script engine let its heap grow up to fourfold between full
// collections, and the rows of a deep list, dropped when its screen is left, stayed resident
// visit after visit: a web process of 506 MB after six returns to a scrolled list, against 334 MB
// after the first. With the growth it gives smaller machines it stays near 330 MB, still 12% over
// the first visit; with its small heaps (the page's is tens of MB) growing by half rather than
// doubling, near 300 MB, 5% over. The engine's processes, started later, read these once; a
// value the user set stands.
void moderate_script_heap_growth() {
    g_setenv("JSC_aggressiveHeapThresholdInMB", "1048576", FALSE);
    g_setenv("JSC_smallHeapGrowthFactor", "1.5", FALSE);
}

// The web views draw without the GPU (see web_window.cpp), so nothing in this process needs the
// toolkit's GL; without it the toolkit does not load and probe a GL driver while it opens the
// display (on a virtual display that driver is the software one, slow to start).
bool init_toolkit_without_gl() {
    return with_own_environment("GDK_GL", "disable",
                                [] { return gtk_init_check(nullptr, nullptr); });
}

// For the same reason this process needs no EGL either, yet the web engine sets it up when the
// context is made, which loads a GL driver and its shader compiler (about 50 MB resident). With a
// vendor list that names no vendor while the context is made, EGL stays empty in this process for
// good; the web processes, started later, draw with the drivers as usual.
WebKitWebContext* new_web_context_without_egl() {
    auto data_manager = new_website_data_manager();
    return with_own_environment("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null", [&] {
        return webkit_web_context_new_with_website_data_manager(data_manager.get());
    });
}

}  // namespace

struct App::Impl {
    Context context;
    std::vector<core::Plugin> plugins;
    SetupHook setup;
    core::AppHandle app;
    std::shared_ptr<GtkEventBridge> events = std::make_shared<GtkEventBridge>();
    GObjectPtr<WebKitWebContext> web_context;
    bool automation = false;
    std::vector<std::unique_ptr<WebWindow>> windows;
    std::size_t open_windows = 0;
    std::map<std::string, CoreCommand> core;
    std::map<std::string, core::CommandHandler> plugin_commands;  // by full key
    std::unique_ptr<SingleInstance> instance;
    int exit_code = 0;

    WebWindow* find_window(const std::string& label) {
        for (auto& window : windows) {
            if (window->label() == label) return window.get();
        }
        return nullptr;
    }

    std::vector<std::string> page_scripts(const std::string& label) const {
        // The bridge comes first: every other script calls the host through it.
        std::vector<std::string> scripts;
        scripts.push_back(std::string(page_scripts::bridge) + "(" + nlohmann::json(label).dump() +
                          ");");
        scripts.emplace_back(page_scripts::drag_region);
        for (const auto& plugin : plugins) {
            for (const auto& script : plugin.page_scripts) scripts.push_back(script);
        }
        return scripts;
    }

    // A page message small enough is read where it arrives, so that messages keep their order
    // and a call costs no hop between threads; a larger one is read on a task, so that no
    // message holds the main thread for long, and its command comes back here to run.
    static constexpr std::size_t kReadOnMainThread = std::size_t{64} << 10;

    /// Thread: main.
    void handle_message(const std::string& label, std::string text, bool from_app_origin,
                        MessageReplyFn reply) {
        if (text.size() <= kReadOnMainThread) {
            answer_message(label, text, from_app_origin, std::move(reply));
            return;
        }
        core::spawn([this, label, text = std::move(text), from_app_origin,
                     reply = std::move(reply)]() mutable {
            answer_message(label, text, from_app_origin, std::move(reply));
        });
    }

    /// Thread: any. The event commands run here; every other command on the main thread.
    void answer_message(const std::string& label, std::string_view text, bool from_app_origin,
                        MessageReplyFn reply) {
        auto message = parse_command_message(text);
        if (!message) {
            reply(encode_command_reply(tl::make_unexpected(message.error())));
            return;
        }
        const std::string& key = message->command;
        if (auto allowed = check_command(context.permissions, key, {label, from_app_origin});
            !allowed) {
            reply(encode_command_reply(tl::make_unexpected(allowed.error())));
            return;
        }
        if (key == kEmitCommand) {
            emit_page_event(*events, *message,
                            core::EventReply([reply](core::EventOutcome outcome) {
                                if (main_loop_quit()) {
                                    return tl::expected<void, std::string>(
                                        tl::unexpect, "the event loop has stopped");
                                }
                                reply(encode_event_reply(outcome));
                                return tl::expected<void, std::string>();
                            }));
            return;
        }
        post_to_main([this, label, message = std::move(*message), reply = std::move(reply)] {
            run_command(label, message, reply);
        });
    }

    /// Thread: main.
    void run_command(const std::string& label, const CommandMessage& message,
                     const MessageReplyFn& reply) {
        WebWindow* window = find_window(label);
        if (!window) return;  // closed meanwhile: nothing is left to answer
        const std::string& key = message.command;
        if (auto it = core.find(key); it != core.end()) {
            reply(encode_command_reply(it->second(*window, message.args)));
            return;
        }
        auto it = plugin_commands.find(key);
        if (it == plugin_commands.end()) {
            reply(encode_command_reply(
                tl::make_unexpected("Command " + key + " is not implemented by this application")));
            return;
        }
        it->second(app, nlohmann::json(message.args),
                   [reply](core::CommandResult result) { reply(encode_command_reply(result)); });
    }

    // The host's own request to open a web address outside the view goes through the link
    // opener's command, as a page click would.
    void open_externally(const std::string& url) {
        auto it = plugin_commands.find("plugin:opener|open_url");
        if (it == plugin_commands.end()) return;
        it->second(app, nlohmann::json{{"url", url}}, [](core::CommandResult) {});
    }

    void create_window(const WindowConfig& config) {
        auto view_slot = std::make_shared<WebKitWebView*>(nullptr);
        WebWindowOptions options;
        options.config = &config;
        options.icon = &context.default_window_icon;
        options.page_scripts = page_scripts(config.label);
        options.controlled_by_automation = automation;
        options.on_message = [this, label = config.label](std::string text, bool from_app_origin,
                                                          MessageReplyFn reply) {
            if (find_window(label)) {
                handle_message(label, std::move(text), from_app_origin, std::move(reply));
            }
        };
        options.on_external_url = [this](const std::string& url) { open_externally(url); };
        options.on_destroyed = [this, view_slot] {
            events->remove_view(*view_slot);
            // Closing the last window ends the loop normally.
            if (--open_windows == 0) gtk_main_quit();
        };
        auto window = std::make_unique<WebWindow>(web_context.get(), std::move(options));
        *view_slot = window->view();
        events->add_view(window->view());
        windows.push_back(std::move(window));
        ++open_windows;
    }

    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer data) {
        auto* self = static_cast<Impl*>(data);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, self->context.config.product_name.c_str());
        const auto& version = self->context.package.version;
        webkit_application_info_set_version(info, version.major, version.minor, version.patch);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(&Impl::on_create_web_view), self);
    }

    // The driver's session drives the main window's view, created for automation.
    static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        return self->windows.empty() ? nullptr : self->windows.front()->view();
    }
};

App::App(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
App::App(App&&) noexcept = default;
App::~App() = default;

void App::run() {
    auto& impl = *m_impl;
    // A later start of the program presents this instance's main window instead.
    impl.instance = std::make_unique<SingleInstance>(impl.context.config.identifier, [&impl] {
        if (!impl.windows.empty()) impl.windows.front()->show();
    });
    if (impl.instance->another_holds_it()) {
        impl.instance->activate_holder();
        logging::info(kLogTarget, "Another instance is running; asked it to present its window");
        std::exit(0);
    }
    for (const auto& config : impl.context.config.windows) {
        if (config.create) impl.create_window(config);
    }
    if (impl.setup) {
        if (auto result = impl.setup(impl.app); !result) {
            fatal_error("Failed to setup app: error encountered during setup hook: " +
                        result.error());
        }
    }
    // Shown once the services are up rather than when the page asks: a hidden view draws no
    // frame, so the page's first screen would wait for its own show command to come through.
    for (const auto& window : impl.windows) window->show();
    gtk_main();
    mark_main_loop_quit();
    std::exit(impl.exit_code);
}

Builder& Builder::plugin(core::Plugin plugin) {
    m_plugins.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    m_setup = std::move(hook);
    return *this;
}

tl::expected<App, std::string> Builder::build(Context context) {
    // What this process and the engine's processes (which inherit the mask) make in the user's
    // folders is the owner's alone: the libraries and the engine ask for 0755 and 0644.
    ::umask(077);
    g_set_prgname(std::string(context.package.package_name).c_str());
    if (!init_toolkit_without_gl()) return tl::make_unexpected("cannot open the display");
    moderate_script_heap_growth();

    auto impl = std::make_unique<App::Impl>();
    auto* self = impl.get();
    impl->context = std::move(context);
    impl->plugins = std::move(m_plugins);
    impl->setup = std::move(m_setup);
    impl->app.events = impl->events;
    impl->app.exit = [self](int code) {
        post_to_main([self, code] {
            self->exit_code = code;
            gtk_main_quit();
        });
    };
    impl->app.manage(std::make_shared<Config>(impl->context.config));
    impl->app.manage(std::make_shared<CommandAllowList>(impl->context.permissions));

    impl->core = core_commands(
        {.config = &impl->context.config,
         .find_window = [self](const std::string& label) { return self->find_window(label); }});
    for (const auto& plugin : impl->plugins) {
        for (const auto& [name, handler] : plugin.commands) {
            impl->plugin_commands["plugin:" + plugin.name + "|" + name] = handler;
        }
    }

    impl->web_context.reset(new_web_context_without_egl());
    webkit_web_context_set_sandbox_enabled(impl->web_context.get(), TRUE);
    register_app_scheme(impl->web_context.get(), &impl->context.assets);
    // Automation only when the engine's driver started us; it sets this variable for its browser.
    if (g_getenv("WEBKIT_INSPECTOR_SERVER")) {
        impl->automation = true;
        webkit_web_context_set_automation_allowed(impl->web_context.get(), TRUE);
        g_signal_connect(impl->web_context.get(), "automation-started",
                         G_CALLBACK(&App::Impl::on_automation_started), self);
    }

    for (const auto& plugin : impl->plugins) {
        if (!plugin.setup) continue;
        if (auto result = plugin.setup(impl->app); !result) {
            return tl::make_unexpected("plug-in " + plugin.name +
                                       " failed to set up: " + result.error());
        }
    }
    return App(std::move(impl));
}

}  // namespace shell
