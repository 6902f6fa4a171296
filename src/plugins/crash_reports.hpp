#pragma once
// Crash reporting: the client that sends reports to the crash-report service, and the bridge
// plug-in "sentry" that takes the page's reports and breadcrumbs.

#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "core/plugin.hpp"
#include "crash/crash_client.hpp"

namespace plugins::crash_reports {

using Client = crash::CrashClient;

/// The bridge plug-in "sentry": "envelope" forwards the page's serialised report, "breadcrumb"
/// keeps the page's breadcrumb for the next report; its page script defines the page's
/// crash-report object.
core::Plugin bridge_plugin(std::shared_ptr<Client> client);

}  // namespace plugins::crash_reports
