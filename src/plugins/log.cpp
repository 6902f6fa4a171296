#include "plugins/log.hpp"

#include <spdlog/sinks/stdout_sinks.h>

#include "logging/backend.hpp"
#include "logging/record_format.hpp"
#include "logging/sinks.hpp"
#include "platform/app_dirs.hpp"

namespace plugins {
namespace {

tl::expected<void, std::string> set_up_logging(const shell::AppHandle& app) {
    auto folder = platform::app_log_dir();
    if (!folder) return tl::unexpected("cannot find the log folder: " + folder.error());
    auto webview_file = logging::open_log_file(*folder / "webview.log");
    if (!webview_file) return tl::unexpected(webview_file.error());
    auto native_file = logging::open_log_file(*folder / (std::string(kNativeLogName) + ".log"));
    if (!native_file) return tl::unexpected(native_file.error());

    auto with_record_line = [](spdlog::sink_ptr sink) {
        sink->set_formatter(logging::record_formatter());
        return sink;
    };
    std::vector<spdlog::sink_ptr> sinks{
        with_record_line(std::make_shared<spdlog::sinks::stdout_sink_mt>()),
        std::make_shared<logging::WebviewSink>(app.events),
        std::make_shared<logging::FilteredSink>(webview_log_filter,
                                                with_record_line(*webview_file)),
        std::make_shared<logging::FilteredSink>(native_log_filter, with_record_line(*native_file)),
    };
    logging::install(std::move(sinks), logging::Level::Info);
    return {};
}

}  // namespace

bool webview_log_filter(std::string_view target) {
    return target == "webview";
}

bool native_log_filter(std::string_view target) {
    return target != "webview";
}

shell::Plugin build_log_plugin() {
    shell::Plugin plugin;
    plugin.name = "log";
    plugin.setup = set_up_logging;
    return plugin;
}

}  // namespace plugins
