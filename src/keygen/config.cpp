#include "keygen/config.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "build_settings.hpp"

namespace keygen {
namespace {

struct InstalledConfig {
    std::shared_mutex mutex;
    ClientConfig value = numbered(default_config(), 1);
    std::uint64_t last_installation = 1;
    /// What each account's service said it is, by base address and account, for the whole run:
    /// a switch back to an account then names the account from its first request on.
    std::map<std::pair<std::string, std::string>, ServiceMode> learnt_modes;

    static ClientConfig numbered(ClientConfig config, std::uint64_t installation) {
        config.installation = installation;
        return config;
    }
};

InstalledConfig& installed() {
    static InstalledConfig config;
    return config;
}

}  // namespace

const std::string& public_api_url() {
    static const std::string url = build_settings::kKeygenApiUrl;
    return url;
}

ClientConfig default_config() {
    ClientConfig config;
    config.api_url = public_api_url();
    return config;
}

// std::shared_mutex cannot be left unusable by a thread that ended while holding it, so neither
// operation fails; the result type keeps the callers ready for a lock that can.
tl::expected<ClientConfig, ClientError> config_snapshot() {
    auto& config = installed();
    std::shared_lock lock(config.mutex);
    return config.value;
}

tl::expected<ClientConfig, ClientError> request_config() {
    auto config = config_snapshot();
    if (config && !config->for_account) {
        ClientError error;
        error.kind = ClientErrorKind::NoActiveAccount;
        return tl::unexpected(std::move(error));
    }
    return config;
}

tl::expected<void, ClientError> install_config(ClientConfig value) {
    auto& config = installed();
    std::unique_lock lock(config.mutex);
    config.value = InstalledConfig::numbered(std::move(value), ++config.last_installation);
    return {};
}

tl::expected<void, ClientError> learn_service_mode(const ClientConfig& used, ServiceMode mode) {
    auto& config = installed();
    std::unique_lock lock(config.mutex);
    if (used.for_account) config.learnt_modes[{used.api_url, used.account}] = mode;
    if (used.installation == config.value.installation) config.value.mode = mode;
    return {};
}

ServiceMode learnt_service_mode(const ClientConfig& config) {
    auto& installed_config = installed();
    std::shared_lock lock(installed_config.mutex);
    auto learnt = installed_config.learnt_modes.find({config.api_url, config.account});
    return learnt == installed_config.learnt_modes.end() ? ServiceMode::Unstated : learnt->second;
}

}  // namespace keygen
