/*
 * Builds the log sinks at plug-in set-up and installs them behind the logging facade. file_sinks
 * opens both files or reports the first failure, and set_up_logging chooses the console stream by
 * that result. The filters then split the records between the files, while the console and the web
 * view take them unfiltered.
 */
#include "plugins/log.hpp"

#include <spdlog/sinks/stdout_sinks.h>

#include "logging/backend.hpp"
#include "logging/log.hpp"
#include "logging/record_format.hpp"
#include "logging/sinks.hpp"
#include "platform/app_dirs.hpp"

namespace plugins {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::plugins::log";

// Changes the given sink itself and returns the same pointer, so calls can be nested in the lists
// below.
spdlog::sink_ptr with_record_line(spdlog::sink_ptr sink) {
    sink->set_formatter(logging::record_formatter());
    return sink;
}

/// The two files' sinks, each behind its filter.
tl::expected<std::vector<spdlog::sink_ptr>, std::string> file_sinks() {
    auto folder = platform::app_log_dir();
    if (!folder) return tl::unexpected("cannot find the log folder: " + folder.error());
    auto webview_file = logging::open_log_file(*folder / "webview.log");
    // One failure gives up both files: the sinks come as a pair or not at all.
    if (!webview_file) return tl::unexpected(webview_file.error());
    auto native_file = logging::open_log_file(*folder / (std::string(kNativeLogName) + ".log"));
    if (!native_file) return tl::unexpected(native_file.error());
    return std::vector<spdlog::sink_ptr>{
        std::make_shared<logging::FilteredSink>(webview_log_filter,
                                                with_record_line(*webview_file)),
        std::make_shared<logging::FilteredSink>(native_log_filter, with_record_line(*native_file)),
    };
}

tl::expected<void, std::string> set_up_logging(const core::AppHandle& app) {
    auto files = file_sinks();
    // Without its files (a read-only data folder) the program still runs; the records then go
    // to standard error, where the operator's terminal or the desktop's journal keeps them.
    std::vector<spdlog::sink_ptr> sinks{
        files ? with_record_line(std::make_shared<spdlog::sinks::stdout_sink_mt>())
              : with_record_line(std::make_shared<spdlog::sinks::stderr_sink_mt>()),
        std::make_shared<logging::WebviewSink>(app.events),
    };
    if (files) sinks.insert(sinks.end(), files->begin(), files->end());
    logging::install(std::move(sinks), logging::Level::Info);
    // Logged after install, so that the new standard error and web view sinks receive it.
    if (!files) logging::warn(kLogTarget, "Logging to standard error only: " + files.error());
    return {};
}

}  // namespace

bool webview_log_filter(std::string_view target) {
    // An exact match: "webview::page" would go to the native file. The two filters are opposites,
    // so a record reaches one file and never both.
    return target == "webview";
}

bool native_log_filter(std::string_view target) {
    return target != "webview";
}

core::Plugin build_log_plugin() {
    core::Plugin plugin;
    plugin.name = "log";
    plugin.setup = set_up_logging;
    return plugin;
}

}  // namespace plugins
