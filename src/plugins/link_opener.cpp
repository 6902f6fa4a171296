/*
 * Opens a web address from the page with the desktop's default handler. open_url checks the
 * argument, asks may_open, then launches, and each path sends exactly one reply: null on success,
 * else a text with the cause.
 */
#include "plugins/link_opener.hpp"

#include <gio/gio.h>

#include "page_scripts.hpp"
#include "shell/command_permissions.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/origin.hpp"

namespace plugins::link_opener {
namespace {

// Only web addresses leave the application, even where the scope would admit more.
bool may_open(const core::AppHandle& app, const std::string& url) {
    // Without a registered allow-list nothing may be opened. An address must pass both the web
    // check and the "opener" scope.
    auto permissions = app.registry->try_state<shell::CommandAllowList>();
    return permissions && shell::is_web_url(url) &&
           shell::url_in_scope(*permissions, "opener", url);
}

void open_url(const core::AppHandle& app, const nlohmann::json& args, core::CommandReply reply) {
    const auto it = args.find("url");
    if (it == args.end() || !it->is_string()) {
        reply(tl::make_unexpected(std::string("invalid arguments: \"url\" must be a text")));
        return;
    }
    const auto url = it->get<std::string>();
    if (!may_open(app, url)) {
        reply(tl::make_unexpected("Not allowed to open url " + url));
        return;
    }
    GError* raw_error = nullptr;
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error);
    // Takes ownership of the error GLib may have allocated, so it is freed on both paths below;
    // null means the launch was accepted.
    shell::GErrorPtr error(raw_error);
    if (error) {
        reply(tl::make_unexpected("Failed to open url " + url + ": " + error->message));
        return;
    }
    reply(nlohmann::json(nullptr));
}

}  // namespace

core::Plugin init() {
    core::Plugin plugin;
    plugin.name = "opener";
    plugin.commands["open_url"] = &open_url;
    plugin.page_scripts.emplace_back(page_scripts::link_opener);
    return plugin;
}

}  // namespace plugins::link_opener
