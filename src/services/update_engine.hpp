#pragma once
// The update engine: asks the update endpoint for a release manifest, downloads the package,
// verifies its minisign signature in memory and only then writes exactly those bytes to a private
// file and starts it (no shell). The interface cannot call any of this; the "updater" plug-in only
// refuses the page's commands.
//
// Manifest (JSON, answered with 200; 204 means no update):
//   {"version": "0.3.0", "url": "https://.../package", "signature": "<base64 of the .minisig
//   text>"}

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace services::updater {

struct Settings {
    /// Address templates with "{{target}}", "{{arch}}" and "{{current_version}}".
    std::vector<std::string> endpoints;
    /// Base64 text of a minisign public-key file.
    std::string pubkey;
    std::string current_version;
    std::string target = "linux";
    /// The machine's processor architecture; empty means the running machine's.
    std::string arch;
    /// Ends the process once the installer runs. Tests replace it.
    std::function<void(int)> exit_process;
};

struct Update {
    std::string version;
    std::string url;
    std::string signature;
};

/// Called for every received chunk with its length and the announced total length, if any.
using ChunkCallback = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;

/// What the installation reports as it goes; every member may be empty.
struct InstallCallbacks {
    ChunkCallback on_chunk = {};
    std::function<void()> on_downloaded = {};  // the last byte has arrived; not verified yet
    std::function<void()> on_verified = {};    // the signature matches the public key
    std::function<void()> on_started = {};     // the installer runs; the process ends next
};

class Updater {
  public:
    /// Fails without an endpoint or with a public key that cannot be read.
    static tl::expected<Updater, std::string> obtain(Settings settings);

    /// No update (nullopt) when the endpoint answers 204 or the manifest's version is not newer.
    tl::expected<std::optional<Update>, std::string> check() const;

    /// Downloads, verifies in memory, writes exactly the verified bytes to a private file, starts
    /// it and ends the process with code 0. Returns only with an error (or when a test's
    /// exit_process returns); nothing is started when the signature does not match.
    tl::expected<void, std::string> download_and_install(const Update& update,
                                                         const InstallCallbacks& callbacks) const;

    /// The manifest address with the placeholders filled in.
    std::string endpoint_url() const;

  private:
    Settings m_settings;
    std::string m_public_key_file;
};

/// Whether version a is newer than b, comparing numeric components ("1.10" > "1.9").
bool is_newer_version(const std::string& a, const std::string& b);

/// The deployment's settings (build settings) for this version.
Settings configured_settings();

}  // namespace services::updater
