#include "plugins/crash_reports.hpp"

namespace plugins::crash_reports {

tl::expected<std::shared_ptr<Client>, std::string> init_client(std::string dsn,
                                                               std::string release) {
    return std::make_shared<Client>(Client{std::move(dsn), std::move(release)});
}

shell::Plugin bridge_plugin(std::shared_ptr<Client>) {
    shell::Plugin plugin;
    plugin.name = "sentry";
    return plugin;
}

}  // namespace plugins::crash_reports
