#pragma once
// Crash reporting: the client that sends reports to the crash-report service, and the bridge
// plug-in "sentry" that takes the page's reports.

#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "shell/plugin.hpp"

namespace plugins::crash_reports {

/// The crash-report client. It sends nothing yet: the service protocol is still to come.
struct Client {
    std::string dsn;
    std::string release;
};

/// The client for a trimmed DSN (empty: a client that sends nothing) and the release text.
/// Fails with "invalid value for DSN" for a DSN it cannot read.
tl::expected<std::shared_ptr<Client>, std::string> init_client(std::string dsn,
                                                               std::string release);

/// The bridge plug-in "sentry". Its envelope and breadcrumb commands are still to come, so a page
/// that calls them gets the shell's "not implemented" answer.
shell::Plugin bridge_plugin(std::shared_ptr<Client> client);

}  // namespace plugins::crash_reports
