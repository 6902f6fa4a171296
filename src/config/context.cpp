/*
 * Assembles the application context from constants, build settings and the results of the
 * permission, icon and asset functions. The version text is parsed into numbers and the main
 * window's capability is resolved into an allow list on the way, and both throw std::logic_error
 * on data that does not fit. Such a mistake therefore shows at start-up, when the context is
 * built, and not at the first use of the value.
 */
#include "config/context.hpp"

#include <charconv>
#include <stdexcept>

#include "build_settings.hpp"
#include "config/embedded_assets.hpp"
#include "config/permissions.hpp"
#include "config/window_icon.hpp"

namespace config {
namespace {

constexpr const char* kProductName = "Quorlan";
// The one version source is the CMake project version.
constexpr const char* kVersion = build_settings::kVersion;
constexpr const char* kIdentifier = "studio.velmoray.quorlan";

// Reads exactly three unsigned numbers with dots between them. For "1.4.2", the first two rounds
// store 1 and 4 and step over the dot after each, and the third stores 2 and leaves the cursor at
// the end.
shell::SemanticVersion parse_version(std::string_view text) {
    shell::SemanticVersion version;
    unsigned* parts[] = {&version.major, &version.minor, &version.patch};
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < 3; ++i) {
        auto [next, error] = std::from_chars(cursor, end, *parts[i]);
        // from_chars reports an error for a missing number, a sign or a value too large for
        // unsigned. The dot is required only after the first two parts, and next is compared with
        // end before it is read.
        if (error != std::errc{} || (i < 2 && (next == end || *next != '.'))) {
            throw std::logic_error("invalid version " + std::string(text));
        }
        cursor = i < 2 ? next + 1 : next;
    }
    // Text after the third number is refused, so "1.4.2-beta" throws just as "1.4" does.
    if (cursor != end) throw std::logic_error("invalid version " + std::string(text));
    return version;
}

shell::WindowConfig main_window() {
    shell::WindowConfig window;
    // main_window_capability grants its permissions to windows by this label, so the two must be
    // changed together or the grants no longer name this window.
    window.label = "main";
    window.create = true;
    window.url = "index.html";
    // Task switchers and screen readers announce it: the product's name, as the page's title.
    window.title = kProductName;
    window.width = 1340;
    window.height = 800;
    window.min_width = 800;
    window.min_height = 600;
    window.center = false;
    window.visible = false;  // shown once the services are up, before the page draws
    window.focus = true;
    window.decorations = true;
    window.resizable = true;
    window.maximizable = true;
    window.minimizable = true;
    window.closable = true;
    window.fullscreen = false;
    window.maximized = false;
    window.always_on_top = false;
    window.skip_taskbar = false;
    window.drag_drop_enabled = true;
    window.incognito = false;
    window.zoom_hotkeys_enabled = false;
    window.devtools = false;
    return window;
}

}  // namespace

shell::Context create_context() {
    shell::Context context;
    auto& config = context.config;
    config.product_name = kProductName;
    config.main_binary_name = kProductName;
    config.version = kVersion;
    config.identifier = kIdentifier;
    config.windows = {main_window()};
    config.dev_url = "http://localhost:1420/";
    config.frontend_dist = "../dist";
    config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                           "icons/icon.icns", "icons/icon.ico"};
    nlohmann::json updater = nlohmann::json::object();
    updater["endpoints"] = nlohmann::json::array({build_settings::kUpdateEndpoint});
    updater["pubkey"] = build_settings::kUpdatePubkey;
    config.plugins["updater"] = std::move(updater);

    // The package takes the version as numbers, while config.version above keeps the same constant
    // as text.
    context.package = {.name = kProductName,
                       .version = parse_version(kVersion),
                       .authors = "you",
                       .description = "A Shell App",
                       .package_name = "quorlan"};
    context.app_icon = std::nullopt;
    context.default_window_icon = {
        .rgba = window_icon_rgba(), .width = kWindowIconSize, .height = kWindowIconSize};
    // Throws if the capability names a namespace or command that the manifests do not declare.
    context.permissions = resolve_permissions(permission_manifests(), main_window_capability());
    context.assets = shell::AssetTable(embedded_asset_entries());
    return context;
}

shell::Context context_creation_thread_body() {
    return create_context();
}

}  // namespace config
