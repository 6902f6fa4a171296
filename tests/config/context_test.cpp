#include "config/context.hpp"

#include <gtest/gtest.h>

#include "build_settings.hpp"

namespace {

TEST(Context, IdentityAndMainWindow) {
    const auto context = config::create_context();
    const auto& config = context.config;
    EXPECT_EQ(config.product_name, "Quorlan");
    EXPECT_EQ(config.main_binary_name, "Quorlan");
    EXPECT_EQ(config.version, "0.2.4");
    EXPECT_EQ(config.identifier, "studio.velmoray.quorlan");

    ASSERT_EQ(config.windows.size(), 1u);
    const auto& window = config.windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_TRUE(window.create);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.width, 1340);
    EXPECT_EQ(window.height, 800);
    EXPECT_EQ(window.min_width, 800);
    EXPECT_EQ(window.min_height, 600);
    EXPECT_FALSE(window.max_width || window.max_height);
    EXPECT_EQ(window.title, config.product_name);
    EXPECT_TRUE(window.resizable && window.decorations && window.closable && window.focus);
    EXPECT_FALSE(window.center || window.fullscreen || window.maximized || window.devtools);
}

TEST(Context, PackageAndIcons) {
    const auto context = config::create_context();
    EXPECT_EQ(context.package.name, "Quorlan");
    EXPECT_EQ(context.package.version.major, 0u);
    EXPECT_EQ(context.package.version.minor, 2u);
    EXPECT_EQ(context.package.version.patch, 4u);
    EXPECT_EQ(context.package.package_name, "quorlan");
    EXPECT_EQ(context.package.description.size(), 11u);
    EXPECT_FALSE(context.app_icon.has_value());
    EXPECT_EQ(context.default_window_icon.width, 32);
    EXPECT_EQ(context.default_window_icon.height, 32);
    EXPECT_EQ(context.default_window_icon.rgba.size(), 4096u);
    EXPECT_EQ(
        context.config.bundle_icons,
        (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                  "icons/icon.icns", "icons/icon.ico"}));
}

TEST(Context, OnlyTheUpdaterHasPluginSettings) {
    const auto context = config::create_context();
    const auto& plugins = context.config.plugins;
    ASSERT_EQ(plugins.size(), 1u);
    const auto& updater = plugins.at("updater");
    EXPECT_EQ(updater.size(), 2u);
    EXPECT_EQ(updater.at("endpoints"), nlohmann::json::array({build_settings::kUpdateEndpoint}));
    EXPECT_EQ(updater.at("pubkey"), build_settings::kUpdatePubkey);
    // The placeholders are filled only when a manifest is asked for.
    const auto endpoint = updater.at("endpoints")[0].get<std::string>();
    for (const char* placeholder : {"{{target}}", "{{arch}}", "{{current_version}}"}) {
        EXPECT_NE(endpoint.find(placeholder), std::string::npos) << placeholder;
    }
    EXPECT_FALSE(plugins.contains("store"));
}

}  // namespace
