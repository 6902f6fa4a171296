/*
 * Locates the crash-reporter helper and runs it around one shared client. run_helper reads the
 * socket path first, then passes the build's settings to init_client. It then blocks in serve,
 * whose callback sends a received dump through that client.
 */
#include "crash/crash_reporter.hpp"

#include <unistd.h>

#include <cstdio>

#include "build_settings.hpp"
#include "crash/crash_dump_writer.hpp"
#include "platform/fatal.hpp"
#include "text/unicode.hpp"

namespace crash {

ClientSettings build_client_settings() {
    return {.dsn = std::string(text::trim_unicode_space(build_settings::kSentryDsn)),
            .release = std::string("quorlan") + "@" + build_settings::kVersion};
}

tl::expected<std::shared_ptr<CrashClient>, std::string> init_client(
    const ClientSettings& settings) {
    auto client = CrashClient::create(settings.dsn, settings.release);
    if (!client) return client;
    // The hook's own shared_ptr keeps the client alive after the caller drops its copy.
    set_fatal_hook(
        [client = *client](const std::string& message) { client->capture_fatal(message); });
    return client;
}

std::string helper_name(std::string_view executable_name) {
    return std::string(executable_name) + "-crash-reporter";
}

std::optional<std::filesystem::path> find_helper(const std::filesystem::path& executable) {
    const auto name = helper_name(executable.filename().string());
    const auto folder = executable.parent_path();
    // From /usr/bin/quorlan the second candidate becomes
    // /usr/libexec/quorlan/quorlan-crash-reporter once normalised; a helper beside the executable
    // wins.
    for (const auto& candidate : {folder / name, folder / ".." / "libexec" / "quorlan" / name}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
    }
    return std::nullopt;
}

int run_helper(const std::vector<std::string>& args) {
    const auto socket = server_socket_argument(args);
    // Checked before init_client, so a wrong call creates no client and sets no fatal hook.
    if (!socket) {
        std::fprintf(stderr, "usage: %s=<socket path>\n", std::string(kServerMarker).c_str());
        return 2;
    }
    auto client = init_client(build_client_settings());
    if (!client) fatal_error(client.error());
    serve(*socket, [client = *client](const std::string& dump) { client->send_dump(dump); });
    return 0;
}

}  // namespace crash
