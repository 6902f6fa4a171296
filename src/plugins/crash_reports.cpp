/*
 * Builds the plug-in whose two commands check the page's arguments and pass them to the shared
 * crash client. Each handler holds its own reference to the client, so the client lives as long as
 * the commands do. Either way the page gets one reply: an error text for a wrong argument, or null
 * once the client call has returned.
 */
#include "plugins/crash_reports.hpp"

#include "page_scripts.hpp"

namespace plugins::crash_reports {

core::Plugin bridge_plugin(std::shared_ptr<Client> client) {
    core::Plugin plugin;
    plugin.name = "sentry";
    plugin.commands["envelope"] = [client](const core::AppHandle&, const nlohmann::json& args,
                                           core::CommandReply reply) {
        auto envelope = args.find("envelope");
        if (!args.is_object() || envelope == args.end() || !envelope->is_string()) {
            reply(tl::unexpected(std::string("envelope needs a text envelope")));
            return;
        }
        client->send_envelope(envelope->get<std::string>());
        reply(nlohmann::json(nullptr));
    };
    plugin.commands["breadcrumb"] = [client](const core::AppHandle&, const nlohmann::json& args,
                                             core::CommandReply reply) {
        auto breadcrumb = args.find("breadcrumb");
        if (!args.is_object() || breadcrumb == args.end() || !breadcrumb->is_object()) {
            reply(tl::unexpected(std::string("breadcrumb needs a breadcrumb record")));
            return;
        }
        client->add_breadcrumb(*breadcrumb);
        reply(nlohmann::json(nullptr));
    };
    // The script is a function expression called with the release; dump() quotes and escapes it as
    // a JavaScript literal.
    plugin.page_scripts.push_back(std::string(page_scripts::crash_reporter) + "(" +
                                  nlohmann::json(client->release()).dump() + ");");
    return plugin;
}

}  // namespace plugins::crash_reports
