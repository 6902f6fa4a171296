#include "lib.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/router.hpp"
#include "api/rpc_transport.hpp"
#include "config/context_thread.hpp"
#include "core/task_runtime.hpp"
#include "crash/crash_dump_writer.hpp"
#include "crash/crash_reporter.hpp"
#include "json/json_reader.hpp"
#include "logging/log.hpp"
#include "platform/fatal.hpp"
#include "plugins/crash_reports.hpp"
#include "plugins/dialogs.hpp"
#include "plugins/link_opener.hpp"
#include "plugins/log.hpp"
#include "plugins/mixpanel.hpp"
#include "plugins/updater.hpp"
#include "services/factory.hpp"
#include "services/updater.hpp"
#include "shell/application.hpp"

namespace {

constexpr std::string_view kLogTarget = "quorlan_lib";

std::filesystem::path own_executable(const char* argv0) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(argv0) : path;
}

// The main instance's crash-dump writer: the helper beside this executable (or installed in
// libexec) serves its socket; without one, this executable serves it as before. Nothing when it
// could not be started (not reported).
std::unique_ptr<crash::Writer> start_crash_dump_writer(const char* argv0) {
    const auto executable = own_executable(argv0);
    const auto helper = crash::find_helper(executable);
    auto writer = crash::start_writer(helper.value_or(executable));
    return writer ? std::move(*writer) : nullptr;
}

// The page reports once when it first painted; the record lets a start-up measurement see it.
void log_first_paint_reports(const core::AppHandle& app) {
    app.events->listen("startup:first-paint", [](const jsonio::JsonText& payload) {
        jsonio::JsonReader reader(payload);
        nlohmann::json report;
        if (!reader.read_value(report) || !reader.end_of_text()) report = nullptr;
        const auto ms = report.is_object() ? report.find("ms") : report.end();
        if (ms == report.end() || !ms->is_number() || ms->get<double>() < 0) {
            logging::warn(kLogTarget, "Ignored a first-paint report without a time");
            return;
        }
        logging::info(kLogTarget, "Page first painted " +
                                      std::to_string(std::llround(ms->get<double>())) +
                                      " ms after its navigation began");
    });
}

}  // namespace

tl::expected<void, std::string> setup_app(const core::AppHandle& app) {
    log_first_paint_reports(app);
    if (auto registered = services::register_services(app); !registered) {
        const std::string display = registered.error().display();
        if (logging::enabled(logging::Level::Error)) {
            logging::error(kLogTarget, "Failed to initialize services: " + display);
        }
        return tl::make_unexpected(display);
    }
    core::spawn([app] { services::check_updates_on_startup(app); });
    return {};
}

void run(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (crash::server_socket_argument(args)) {
        std::exit(crash::run_helper(args));
    }
    const auto settings = crash::build_client_settings();
    auto crash_client = crash::init_client(settings);
    if (!crash_client) fatal_error(crash_client.error());

    if (settings.dsn.empty()) {
        logging::warn(kLogTarget, "SENTRY_DSN is not set. Sentry will not be initialized.");
    } else {
        logging::info(kLogTarget, "Sentry DSN configured for release: " + settings.release);
    }

    shell::Builder builder;
    builder.plugin(plugins::crash_reports::bridge_plugin(*crash_client))
        .plugin(plugins::mixpanel::init())
        .plugin(plugins::build_log_plugin())
        .plugin(plugins::link_opener::init())
        .plugin(plugins::updater::plugin())
        .plugin(plugins::dialogs::init())
        .plugin(
            api::RpcTransport::plugin(std::make_shared<const api::RpcRouter>(api::build_router())));
    // The crash-dump helper starts once the window exists and its page is on its way: started
    // first, it held the window back. A crash while the toolkit and the window are set up leaves
    // no dump; fatal errors are reported from the start.
    builder.setup(
        [argv0 = std::string(argc > 0 ? argv[0] : "quorlan")](const core::AppHandle& app) {
            auto set_up = setup_app(app);
            if (set_up) {
                app.manage(std::shared_ptr<crash::Writer>(start_crash_dump_writer(argv0.c_str())));
            }
            return set_up;
        });

    shell::Context context = build_context_on_own_thread();
    auto app = builder.build(std::move(context));
    if (!app) fatal_error("error while running application: " + app.error());
    app->run();
}
