/*
 * Declares which commands each plugin namespace has and turns a window's capability into the table
 * of allowed and denied commands. A manifest alone grants nothing: resolve_permissions walks the
 * capability's identifiers, finds the manifest of each, expands "default" into that manifest's
 * default set and passes each name to add_permission. Commands are written with underscores and
 * permission names with hyphens, and the code converts between the two forms. An identifier that
 * matches no manifest, scope or command throws, so a misspelling is never skipped silently.
 */
#include "config/permissions.hpp"

#include <algorithm>
#include <stdexcept>

namespace config {
namespace {

// Turns command names into the permission names that grant them: "get_all_windows" becomes
// "allow-get-all-windows". The loop takes each command by value, so the replacement leaves the
// caller's list as it was.
std::vector<std::string> allow_all(const std::vector<std::string>& commands) {
    std::vector<std::string> set;
    for (auto command : commands) {
        std::replace(command.begin(), command.end(), '_', '-');
        set.push_back("allow-" + command);
    }
    return set;
}

// The commands list is everything the namespace knows and bounds what a permission may name;
// default_commands is the part that "default" grants. A default command missing from commands is
// noticed only when a capability asks for the default set, and then throws. URL scopes start empty
// and are added by the caller.
PermissionManifest manifest(std::string ns, std::vector<std::string> commands,
                            std::vector<std::string> default_commands) {
    return {std::move(ns), std::move(commands), allow_all(default_commands), {}};
}

// Serves both as the default set of core:window and as the start of its full command list. A name
// added here is therefore granted to every capability that holds "core:window:default"; an action
// that should need its own permission belongs in window_commands instead.
const std::vector<std::string> kWindowQueries = {"get_all_windows",    "scale_factor",
                                                 "inner_position",     "outer_position",
                                                 "inner_size",         "outer_size",
                                                 "is_fullscreen",      "is_minimized",
                                                 "is_maximized",       "is_focused",
                                                 "is_decorated",       "is_resizable",
                                                 "is_maximizable",     "is_minimizable",
                                                 "is_closable",        "is_visible",
                                                 "is_enabled",         "title",
                                                 "current_monitor",    "primary_monitor",
                                                 "monitor_from_point", "available_monitors",
                                                 "cursor_position",    "theme",
                                                 "is_always_on_top",   "internal_toggle_maximize"};

// The queries followed by the actions that change a window. The actions are declared but stay out
// of the default set, so a capability has to name each one it wants, such as
// "core:window:allow-show".
std::vector<std::string> window_commands() {
    auto commands = kWindowQueries;
    for (const char* action : {"create",
                               "show",
                               "hide",
                               "close",
                               "destroy",
                               "start_dragging",
                               "start_resize_dragging",
                               "maximize",
                               "unmaximize",
                               "toggle_maximize",
                               "minimize",
                               "unminimize",
                               "set_title",
                               "set_size",
                               "set_min_size",
                               "set_max_size",
                               "set_position",
                               "set_fullscreen",
                               "set_focus",
                               "set_decorations",
                               "set_resizable",
                               "set_always_on_top",
                               "set_icon",
                               "center",
                               "request_user_attention",
                               "set_skip_taskbar",
                               "set_cursor_icon",
                               "set_enabled"}) {
        commands.emplace_back(action);
    }
    return commands;
}

// Passed as both the full list and the default set, so a command added here is also granted by
// "mixpanel:default".
const std::vector<std::string> kAnalytics = {"people_append",
                                             "people_delete_user",
                                             "people_increment",
                                             "people_remove",
                                             "people_set_once",
                                             "people_union",
                                             "people_unset",
                                             "add_group",
                                             "alias",
                                             "get_distinct_id",
                                             "get_property",
                                             "people_set",
                                             "remove_group",
                                             "reset",
                                             "set_group",
                                             "time_event",
                                             "track",
                                             "identify",
                                             "register",
                                             "register_once",
                                             "unregister"};

const std::vector<std::string> kStore = {"load",    "get_store", "set",    "get",  "has",
                                         "delete",  "clear",     "reset",  "keys", "values",
                                         "entries", "length",    "reload", "save"};

// Permission identifiers keep the "core:" prefix but the table's keys do not: "core:window" gives
// "window", and "dialog" is returned as it is. The view points into the argument's text.
std::string_view without_core_prefix(std::string_view ns) {
    return ns.starts_with("core:") ? ns.substr(5) : ns;
}

// Returns a reference into manifests, so the vector must outlive its use. The namespace must match
// in full, with its "core:" prefix.
const PermissionManifest& find_manifest(const std::vector<PermissionManifest>& manifests,
                                        std::string_view ns) {
    for (const auto& manifest : manifests) {
        if (manifest.ns == ns) return manifest;
    }
    throw std::logic_error("no permission manifest for " + std::string(ns));
}

// Adds one permission to the table, either as URLs in the namespace's scope or as a grant under a
// command's key. The name comes without its namespace, as in "allow-show".
void add_permission(const PermissionManifest& manifest, const std::string& name,
                    const Capability& capability, shell::CommandAllowList& table) {
    // Scopes are tried before commands because a scope name may also start with "allow-". Without
    // this order "allow-default-urls" would be looked up as a command named default_urls and
    // throw.
    for (const auto& [scope_name, urls] : manifest.url_scopes) {
        if (scope_name != name) continue;
        // The subscript creates the scope on first use, and later permissions append to it, so
        // URLs from several scopes of one namespace add up.
        auto& scope = table.namespace_scopes[std::string(without_core_prefix(manifest.ns))];
        scope.allow.insert(scope.allow.end(), urls.begin(), urls.end());
        return;
    }
    const bool allow = name.starts_with("allow-");
    if (!allow && !name.starts_with("deny-")) {
        throw std::logic_error("unknown permission " + manifest.ns + ":" + name);
    }
    // The prefix lengths are 6 for "allow-" and 5 for "deny-". The hyphens then turn back into
    // underscores, which undoes allow_all: "allow-start-dragging" becomes "start_dragging". This
    // works only for commands that contain no hyphen themselves.
    std::string command = name.substr(allow ? 6 : 5);
    std::replace(command.begin(), command.end(), '-', '_');
    if (std::find(manifest.commands.begin(), manifest.commands.end(), command) ==
        manifest.commands.end()) {
        throw std::logic_error("unknown permission " + manifest.ns + ":" + name);
    }
    // The key joins the short namespace and the command: core:window with start_dragging gives
    // "plugin:window|start_dragging".
    const std::string key =
        "plugin:" + std::string(without_core_prefix(manifest.ns)) + "|" + command;
    // Allowed and denied commands are kept in separate maps, and a command can stand in both. A
    // permission named twice, directly and through "default", adds a second equal grant.
    auto& grants = allow ? table.allowed[key] : table.denied[key];
    grants.push_back({.window_patterns = capability.windows,
                      .webview_patterns = {},
                      .origin = capability.origin});
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The lists above are initialised at start-up, so the first call must not come from another
// source file's static initialiser, which might run before them.
const std::vector<PermissionManifest>& permission_manifests() {
    static const std::vector<PermissionManifest> manifests = [] {
        std::vector<PermissionManifest> all;
        all.push_back(manifest("core:app",
                               {"version", "name", "identifier", "shell_version", "app_show",
                                "app_hide", "default_window_icon", "fetch_data_store_identifiers",
                                "remove_data_store", "set_app_theme", "set_dock_visibility"},
                               {"version", "name", "shell_version", "identifier"}));
        all.push_back(manifest("core:event", {"listen", "unlisten", "emit", "emit_to"},
                               {"listen", "unlisten", "emit", "emit_to"}));
        all.push_back(manifest("core:image", {"new", "from_bytes", "from_path", "rgba", "size"},
                               {"new", "from_bytes", "from_path", "rgba", "size"}));
        all.push_back(manifest("core:menu",
                               {"new", "append", "prepend", "insert", "remove", "items", "popup"},
                               {"new", "append", "prepend", "insert", "remove", "items", "popup"}));
        all.push_back(manifest("core:path",
                               {"resolve_directory", "resolve", "normalize", "join", "dirname",
                                "extname", "basename", "is_absolute"},
                               {"resolve_directory", "resolve", "normalize", "join", "dirname",
                                "extname", "basename", "is_absolute"}));
        all.push_back(manifest("core:resources", {"close"}, {"close"}));
        all.push_back(manifest("core:tray",
                               {"new", "get_by_id", "remove_by_id", "set_icon", "set_tooltip"},
                               {"new", "get_by_id", "remove_by_id", "set_icon", "set_tooltip"}));
        all.push_back(
            manifest("core:webview",
                     {"get_all_webviews", "webview_position", "webview_size", "create_webview",
                      "create_webview_window", "print", "set_webview_zoom", "reparent"},
                     {"get_all_webviews", "webview_position", "webview_size"}));
        // Only the queries are granted by default, which is why the main window's capability names
        // show, close and start-dragging one by one.
        all.push_back(manifest("core:window", window_commands(), kWindowQueries));
        all.push_back(manifest("dialog", {"ask", "confirm", "message", "save", "open"},
                               {"ask", "confirm", "message", "save", "open"}));
        all.push_back(manifest("log", {"log"}, {"log"}));
        all.push_back(manifest("mixpanel", kAnalytics, kAnalytics));
        PermissionManifest opener =
            manifest("opener", {"open_url", "open_path", "reveal_item_in_dir"},
                     {"open_url", "reveal_item_in_dir"});
        // Puts the scope into the default set, so that "opener:default" brings its URL patterns
        // along with the commands. The name must equal the one in url_scopes below; otherwise
        // add_permission takes it for a command and throws.
        opener.default_set.push_back("allow-default-urls");
        opener.url_scopes.push_back(
            {"allow-default-urls", {"mailto:*", "tel:*", "http://*", "https://*"}});
        all.push_back(std::move(opener));
        all.push_back(
            manifest("sentry", {"envelope", "breadcrumb", "event"}, {"envelope", "breadcrumb"}));
        all.push_back(manifest("store", kStore, kStore));
        all.push_back(manifest("updater", {"check", "download", "install", "download_and_install"},
                               {"check", "download", "install", "download_and_install"}));
        return all;
    }();
    return manifests;
}

// The window name here has to equal the label given to the main window. Each permission is a
// namespace, a colon and either "default" or a single permission name.
const Capability& main_window_capability() {
    static const Capability capability{
        .windows = {"main"},
        .origin = shell::OriginKind::Local,
        .permissions = {"core:app:default", "core:event:default", "core:window:default",
                        "core:window:allow-show", "core:window:allow-close",
                        "core:window:allow-start-dragging", "dialog:default", "opener:default",
                        "sentry:default", "mixpanel:default"},
    };
    return capability;
}

// The capability's windows and origin are copied into each grant, so the result does not depend on
// the arguments afterwards. A failure throws and no partly filled table is returned.
shell::CommandAllowList resolve_permissions(const std::vector<PermissionManifest>& manifests,
                                            const Capability& capability) {
    shell::CommandAllowList table;
    for (const auto& identifier : capability.permissions) {
        // Split at the last colon, since the namespace may hold one itself:
        // "core:window:allow-show" gives "core:window" and "allow-show", and "dialog:default"
        // gives "dialog" and "default".
        const auto colon = identifier.rfind(':');
        if (colon == std::string::npos)
            throw std::logic_error("malformed permission " + identifier);
        const auto& found = find_manifest(manifests, std::string_view(identifier).substr(0, colon));
        const std::string name = identifier.substr(colon + 1);
        // "default" is a reserved name that stands for a whole set. The members of the set go
        // straight to add_permission, so a set cannot contain another "default".
        if (name == "default") {
            for (const auto& member : found.default_set)
                add_permission(found, member, capability, table);
        } else {
            add_permission(found, name, capability, table);
        }
    }
    return table;
}

}  // namespace config
