#include "config/permissions.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/context.hpp"

namespace {

const shell::CommandAllowList& main_table() {
    static const auto table = config::resolve_permissions(config::permission_manifests(),
                                                          config::main_window_capability());
    return table;
}

std::set<std::string> granted_keys() {
    std::set<std::string> keys;
    for (const auto& [key, grants] : main_table().allowed) keys.insert(key);
    return keys;
}

TEST(MainWindowPermissions, GrantsExactlyTheListedCommands) {
    std::set<std::string> expected = {"plugin:event|listen",
                                      "plugin:event|unlisten",
                                      "plugin:event|emit",
                                      "plugin:event|emit_to",
                                      "plugin:window|show",
                                      "plugin:window|close",
                                      "plugin:window|start_dragging",
                                      "plugin:app|version",
                                      "plugin:app|name",
                                      "plugin:app|identifier",
                                      "plugin:app|shell_version",
                                      "plugin:dialog|ask",
                                      "plugin:dialog|confirm",
                                      "plugin:dialog|message",
                                      "plugin:dialog|save",
                                      "plugin:dialog|open",
                                      "plugin:opener|open_url",
                                      "plugin:opener|reveal_item_in_dir",
                                      "plugin:sentry|envelope",
                                      "plugin:sentry|breadcrumb"};
    for (const char* query : {"get_all_windows",    "scale_factor",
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
                              "is_always_on_top",   "internal_toggle_maximize"}) {
        expected.insert(std::string("plugin:window|") + query);
    }
    for (const char* analytics : {"people_append",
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
                                  "unregister"}) {
        expected.insert(std::string("plugin:mixpanel|") + analytics);
    }
    EXPECT_EQ(expected.size(), 67u);
    EXPECT_EQ(granted_keys(), expected);
    EXPECT_TRUE(main_table().denied.empty());
}

TEST(MainWindowPermissions, EveryGrantIsForLocalPagesOfWindowMain) {
    for (const auto& [key, grants] : main_table().allowed) {
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"}) << key;
        EXPECT_TRUE(grants[0].webview_patterns.empty()) << key;
        EXPECT_EQ(grants[0].origin, shell::OriginKind::Local) << key;
    }
}

TEST(MainWindowPermissions, AdmitsAndRefusesAsThePageNeeds) {
    struct Case {
        const char* key;
        const char* window;
        bool local;
        bool admitted;
    };
    for (const auto& c : {
             Case{"plugin:window|show", "main", true, true},
             Case{"plugin:window|internal_toggle_maximize", "main", true, true},
             Case{"plugin:event|emit", "main", true, true},
             Case{"plugin:mixpanel|track", "main", true, true},
             Case{"plugin:window|hide", "main", true, false},
             Case{"plugin:window|toggle_maximize", "main", true, false},
             Case{"plugin:window|set_title", "main", true, false},
             Case{"plugin:log|log", "main", true, false},
             Case{"plugin:opener|open_path", "main", true, false},
             Case{"plugin:sentry|event", "main", true, false},
             Case{"plugin:store|set", "main", true, false},
             Case{"plugin:store|get", "main", true, false},
             Case{"plugin:updater|check", "main", true, false},
             Case{"plugin:updater|download_and_install", "main", true, false},
             Case{"plugin:path|resolve_directory", "main", true, false},
             Case{"plugin:webview|create_webview_window", "main", true, false},
             Case{"plugin:app|app_hide", "main", true, false},
             Case{"plugin:Window|show", "main", true, false},
             Case{"plugin:event|emit", "main", false, false},
             Case{"plugin:window|show", "other", true, false},
         }) {
        const auto result = shell::check_command(main_table(), c.key, {c.window, c.local});
        EXPECT_EQ(result.has_value(), c.admitted) << c.key;
        if (!result) {
            EXPECT_EQ(result.error(), std::string("Command ") + c.key + " not allowed by ACL");
        }
    }
}

TEST(MainWindowPermissions, OpenerScopeHoldsTheFourUrlPatterns) {
    ASSERT_EQ(main_table().namespace_scopes.size(), 1u);
    const auto& scope = main_table().namespace_scopes.at("opener");
    EXPECT_EQ(scope.allow,
              (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
    EXPECT_TRUE(scope.deny.empty());
    EXPECT_FALSE(shell::url_in_scope(main_table(), "opener", "file:///etc/passwd"));
}

TEST(MainWindowPermissions, UnknownPermissionsAreProgrammingErrors) {
    for (const char* identifier :
         {"core:window:allow-fly", "nothing:default", "dialog:allow-nothing", "malformed"}) {
        config::Capability capability{
            .windows = {"main"}, .origin = shell::OriginKind::Local, .permissions = {identifier}};
        EXPECT_THROW(config::resolve_permissions(config::permission_manifests(), capability),
                     std::logic_error)
            << identifier;
    }
}

}  // namespace
