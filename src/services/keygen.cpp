/*
 * Turns an account into a client configuration and installs it for the whole process. configure
 * builds the configuration with config_for, adds the learnt service mode, prints the line from
 * describe_config and then installs; clear skips all that and installs the default. KeygenService
 * keeps no state of its own, so what is in force is whatever was installed last.
 */
#include "services/keygen.hpp"

#include <cstdio>

#include "logging/log.hpp"

namespace services {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::services::keygen";
constexpr const char* kUserAgent = "Quorlan/1.0.0";

// An empty optional gives none without quotes, while a string is quoted, so a string holding the
// word none can still be told from a missing one. Types other than string and bool must be ones
// std::to_string accepts.
template <class T>
std::string optional_text(const std::optional<T>& value) {
    if (!value) return "none";
    if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + *value + "\"";
    } else if constexpr (std::is_same_v<T, bool>) {
        return *value ? "true" : "false";
    } else {
        return std::to_string(*value);
    }
}

}  // namespace

keygen::ClientConfig KeygenService::config_for(const AccountConfig& account) {
    keygen::ClientConfig config;
    config.api_url = api_url_of(account.domain);
    config.api_version = "1.7";
    config.api_prefix = "v1";
    config.account = account.account_id;
    config.user_agent = kUserAgent;
    config.max_clock_drift = std::nullopt;
    config.verify_keygen_signature = std::nullopt;
    config.token = account.token;
    config.for_account = true;
    return config;
}

// The license key, like the token, is given only as present or none, because configure prints this
// line.
std::string describe_config(const keygen::ClientConfig& c) {
    return "{ api_url: \"" + shown_address(c.api_url) + "\", api_version: \"" + c.api_version +
           "\", api_prefix: \"" + c.api_prefix + "\", account: \"" + c.account +
           "\", environment: " + optional_text(c.environment) +
           ", user_agent: " + optional_text(c.user_agent) + ", product: \"" + c.product +
           "\", package: \"" + c.package +
           "\", license_key: " + (c.license_key ? "present" : "none") +
           ", public_key: " + optional_text(c.public_key) +
           ", platform: " + optional_text(c.platform) +
           ", max_clock_drift: " + optional_text(c.max_clock_drift) +
           ", verify_keygen_signature: " + optional_text(c.verify_keygen_signature) +
           ", token: " + (c.token ? "present" : "none") + " }";
}

tl::expected<void, keygen::ClientError> KeygenService::configure(
    const AccountConfig& account) const {
    auto config = config_for(account);
    // The lookup takes the built configuration as its key, so it has to follow config_for.
    config.mode = keygen::learnt_service_mode(config);
    std::string line = "Configuring keygen with: " + describe_config(config) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed before the installation, so the line is out even when that fails.
    std::fflush(stdout);
    // This moves config away, so the line above had to be built first. A failure returns before
    // the Info record.
    if (auto installed = keygen::install_config(std::move(config)); !installed) return installed;
    logging::info(kLogTarget, "Keygen configured for account: " + account.name);
    return {};
}

tl::expected<void, keygen::ClientError> KeygenService::clear() const {
    if (auto installed = keygen::install_config(keygen::default_config()); !installed)
        return installed;
    logging::info(kLogTarget, "Keygen configuration cleared");
    return {};
}

}  // namespace services
