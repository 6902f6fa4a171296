/*
 * Fetches a release manifest, decides whether it names a newer version, and runs the package it
 * points to once its signature checks out. obtain validates and completes the settings, check
 * turns the endpoint's answer into an optional Update, and download_and_install takes that Update
 * through download, verification, writing and start, in that order. Both network steps go through
 * http_get, which hands back HTTP error statuses as ordinary answers, so each caller judges the
 * status itself. The package stays in memory until it is verified; a failure at any step returns
 * an error text and skips the later steps.
 */
#include "services/update_engine.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "build_settings.hpp"
#include "http/exchange.hpp"
#include "json/json_document.hpp"
#include "services/minisign.hpp"
#include "text/base64.hpp"

// POSIX leaves this declaration to the program; posix_spawn needs it below so that the installer
// inherits this process's environment.
extern char** environ;

namespace services::updater {
namespace {

// Release files are served through redirects, so this one exchange follows https ones; there is
// no limit on the whole download, only on connecting. Curl's own Accept is kept.
tl::expected<http::Response, std::string> http_get(const std::string& url,
                                                   const ChunkCallback* on_chunk) {
    auto answer = http::exchange(
        http::Request{.url = url,
                      .headers = {{"User-Agent", "quorlan-updater"}, {"Accept", "*/*"}},
                      .timeout_seconds = 0,
                      .connect_timeout_seconds = 30,
                      .follow_https_redirects = true,
                      .on_chunk = on_chunk ? *on_chunk : ChunkCallback{}});
    if (answer) return std::move(*answer);
    // Setup errors get a fixed text; other kinds pass on the text the exchange gave.
    if (answer.error().kind == http::ErrorKind::Setup)
        return tl::unexpected(std::string("failed to create an HTTP handle"));
    return tl::unexpected(std::move(answer.error().text));
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would never end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (auto pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string machine_arch() {
    struct utsname name {};
    if (uname(&name) != 0) return "unknown";
    return name.machine;
}

/// Writes the verified bytes to a new private folder and file; returns the file's path.
tl::expected<std::string, std::string> write_private_file(const std::string& bytes) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder_template =
        std::string(runtime && *runtime ? runtime : "/tmp") + "/quorlan-update-XXXXXX";
    // mkdtemp overwrites the X's in place, so from here on folder_template holds the real folder
    // name.
    if (mkdtemp(folder_template.data()) == nullptr)  // created with mode 0700
        return tl::unexpected(std::string("cannot create the installer folder"));
    std::string path = folder_template + "/installer";
    // O_EXCL insists on a new file, and mode 0700 carries the execute bit that the later spawn
    // needs.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
    if (fd < 0) return tl::unexpected(std::string("cannot create the installer file"));
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues from the count already written.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return tl::unexpected(std::string("cannot write the installer file"));
        }
        written += static_cast<size_t>(n);
    }
    // The descriptor must be closed before the file is started: Linux refuses to execute a file
    // that is still open for writing.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        return tl::unexpected(std::string("cannot write the installer file"));
    return path;
}

}  // namespace

bool is_newer_version(const std::string& a, const std::string& b) {
    // Drops one leading v, cuts at the first "-" or "+", and reads the digits of each dotted
    // piece: "v1.10.2-beta" gives {1, 10, 2}. A suffix therefore plays no part, and "1.2.0-beta"
    // equals "1.2.0".
    auto parse = [](const std::string& text) {
        std::vector<unsigned long long> parts;
        std::string_view v = text;
        if (!v.empty() && (v[0] == 'v' || v[0] == 'V')) v.remove_prefix(1);
        v = v.substr(0, v.find_first_of("-+"));
        while (!v.empty()) {
            auto dot = v.find('.');
            auto piece = v.substr(0, dot);
            unsigned long long n = 0;
            for (char c : piece) {
                // Reading stops at the first non-digit: "3rc1" counts as 3, and a piece with no
                // leading digit as 0.
                if (c < '0' || c > '9') break;
                n = n * 10 + static_cast<unsigned>(c - '0');
            }
            parts.push_back(n);
            if (dot == std::string_view::npos) break;
            v.remove_prefix(dot + 1);
        }
        return parts;
    };
    auto pa = parse(a), pb = parse(b);
    // Pads the shorter list with zeros so that "1.2" equals "1.2.0"; unpadded, the vector
    // comparison would call the longer one newer.
    pa.resize(std::max(pa.size(), pb.size()), 0);
    pb.resize(pa.size(), 0);
    return pa > pb;
}

tl::expected<Updater, std::string> Updater::obtain(Settings settings) {
    if (settings.endpoints.empty() || settings.endpoints.front().empty())
        return tl::unexpected(std::string("Updater does not have any endpoints set."));
    // Only the base64 layer is checked here; the decoded key text is first used by
    // minisign::verify.
    auto key = text::base64_decode(settings.pubkey);
    if (!key) return tl::unexpected(std::string("The updater public key is not valid base64"));
    if (settings.arch.empty()) settings.arch = machine_arch();
    // _Exit ends the process without running atexit handlers or static destructors.
    if (!settings.exit_process) settings.exit_process = [](int code) { std::_Exit(code); };
    Updater updater;
    updater.m_settings = std::move(settings);
    updater.m_public_key_file = std::move(*key);
    return updater;
}

// Uses the first endpoint alone. "{{target}}/{{arch}}/{{current_version}}" with linux, x86_64 and
// 0.3.0 becomes "linux/x86_64/0.3.0".
std::string Updater::endpoint_url() const {
    std::string url = m_settings.endpoints.front();
    url = replace_all(url, "{{target}}", m_settings.target);
    url = replace_all(url, "{{arch}}", m_settings.arch);
    return replace_all(url, "{{current_version}}", m_settings.current_version);
}

tl::expected<std::optional<Update>, std::string> Updater::check() const {
    auto answer = http_get(endpoint_url(), nullptr);
    if (!answer) return tl::unexpected(answer.error());
    if (answer->status == 204) return std::optional<Update>{};
    if (answer->status != 200)
        return tl::unexpected("Update endpoint answered with status: " +
                              std::to_string(answer->status));
    // The endpoint's answer is a service answer, read as every other one is.
    const auto manifest = jsonio::JsonDocument::parse(answer->body);
    // Gives none for a missing or non-string member and also when the body did not parse, so all
    // these cases reach the same manifest error below.
    auto text_member = [&manifest](std::string_view name) -> std::optional<std::string> {
        if (!manifest) return std::nullopt;
        const auto value = manifest->root().member(name);
        if (!value || !value->is_string()) return std::nullopt;
        return std::string(value->string());
    };
    auto version = text_member("version");
    auto url = text_member("url");
    if (!version || !url)
        return tl::unexpected(std::string("The update manifest could not be read"));
    // A missing signature is no error at this point: it becomes an empty string, which
    // download_and_install refuses before it downloads anything.
    Update update{std::move(*version), std::move(*url), text_member("signature").value_or("")};
    if (!is_newer_version(update.version, m_settings.current_version))
        return std::optional<Update>{};
    return std::optional<Update>(std::move(update));
}

tl::expected<void, std::string> Updater::download_and_install(
    const Update& update, const InstallCallbacks& callbacks) const {
    if (update.signature.empty()) return tl::unexpected(std::string("The update has no signature"));
    auto answer = http_get(update.url, &callbacks.on_chunk);
    if (!answer) return tl::unexpected(answer.error());
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected("Download request failed with status: " +
                              std::to_string(answer->status));
    if (callbacks.on_downloaded) callbacks.on_downloaded();

    auto signature_file = text::base64_decode(update.signature);
    if (!signature_file)
        return tl::unexpected(std::string("The update signature is not valid base64"));
    if (auto ok = minisign::verify(m_public_key_file, *signature_file, answer->body); !ok)
        return tl::unexpected("The update signature could not be verified: " + ok.error());
    if (callbacks.on_verified) callbacks.on_verified();

    auto path = write_private_file(answer->body);
    if (!path) return tl::unexpected(path.error());
    char* argv[] = {path->data(), nullptr};
    pid_t pid = 0;
    // The path is executed directly, with no PATH search and itself as the only argument.
    // posix_spawn returns the error number rather than -1, hence the test against 0.
    if (posix_spawn(&pid, path->c_str(), nullptr, nullptr, argv, environ) != 0)
        return tl::unexpected(std::string("The installer could not be started"));
    if (callbacks.on_started) callbacks.on_started();
    m_settings.exit_process(0);
    return {};
}

// arch and exit_process stay empty here; obtain fills them in.
Settings configured_settings() {
    Settings s;
    s.endpoints = {build_settings::kUpdateEndpoint};
    s.pubkey = build_settings::kUpdatePubkey;
    s.current_version = build_settings::kVersion;
    return s;
}

}  // namespace services::updater
