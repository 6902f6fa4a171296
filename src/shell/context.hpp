#pragma once
// The fixed description of the application that the shell is built from: identity, windows,
// plug-in settings, package information, icons, the embedded assets and the command permissions.

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/asset_table.hpp"
#include "shell/command_permissions.hpp"

namespace shell {

/// One window as the shell creates it. Sizes are logical pixels.
struct WindowConfig {
    std::string label;
    bool create = true;
    std::string url = "index.html";  // an application page; "index.html" opens the origin's root
    std::string title;
    int width = 800;
    int height = 600;
    std::optional<int> min_width;
    std::optional<int> min_height;
    std::optional<int> max_width;
    std::optional<int> max_height;
    bool center = false;
    bool visible = true;
    bool focus = true;
    bool decorations = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    bool devtools = false;
};

/// Read by plug-ins and services through the application's state registry.
struct Config {
    std::string product_name;
    std::string main_binary_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    std::string dev_url;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    /// Settings by plug-in name; a plug-in without an entry runs on its defaults.
    nlohmann::json plugins = nlohmann::json::object();
};

struct SemanticVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

/// 8-bit RGBA pixels, rows top to bottom, held in the executable's read-only data.
struct Icon {
    std::span<const unsigned char> rgba;
    int width = 0;
    int height = 0;
};

struct Context {
    Config config;
    PackageInfo package;
    std::optional<Icon> app_icon;
    Icon default_window_icon;
    CommandAllowList permissions;
    AssetTable assets;
};

}  // namespace shell
