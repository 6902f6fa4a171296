#pragma once
// The crash-reporter helper: the small program that the main instance starts to serve its
// crash-dump socket (crash_dump_writer.hpp). It links neither the toolkit nor the web engine, so
// it stays small while it waits for a crash that usually never comes.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "crash/crash_client.hpp"

namespace crash {

/// This build's crash-report settings: the DSN without surrounding Unicode white space (empty:
/// reports off) and the release text "quorlan@<version>".
struct ClientSettings {
    std::string dsn;
    std::string release;
};
ClientSettings build_client_settings();

/// The client for these settings. Fails with "invalid value for DSN" for a DSN it cannot read.
/// On success every fatal error of the process is also recorded as a report.
tl::expected<std::shared_ptr<CrashClient>, std::string> init_client(const ClientSettings& settings);

/// The helper's file name for a main executable of this file name.
std::string helper_name(std::string_view executable_name);

/// The helper of this main executable: beside it (the build folder), else in
/// "../libexec/quorlan/" from its folder (the installed layout); nothing when neither is there.
std::optional<std::filesystem::path> find_helper(const std::filesystem::path& executable);

/// The helper's whole life: serves the socket that the arguments name until the main instance
/// has gone, sending a dump it received with this build's client; returns the exit code, 0 then.
/// Without a socket argument: a usage line on standard error and exit code 2.
/// Thread: the caller's; blocks.
int run_helper(const std::vector<std::string>& args);

}  // namespace crash
