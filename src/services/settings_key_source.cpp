/*
 * Chooses the key that the settings file is sealed with at start-up. It reads the machine
 * identifier, asks the secret service while trying to hold the settings lock, and turns to the
 * machine-derived key only when that service gives none. The lock ends with the inner block, so
 * the store can take it again for its own load under the same deadline.
 */
#include "services/settings_key_source.hpp"

#include "logging/log.hpp"
#include "platform/app_dirs.hpp"
#include "services/machine_id.hpp"
#include "services/private_file.hpp"
#include "services/secret_service_key.hpp"

namespace services {
namespace {

// The key's choice is logged as part of the store's start-up.
constexpr std::string_view kLogTarget = "quorlan_lib::services::store";

}  // namespace

tl::expected<SettingsKeys, ServiceError> settings_keys(
    const std::filesystem::path& settings, std::chrono::steady_clock::time_point lock_deadline) {
    auto machine_id = read_machine_id();
    std::optional<SettingsKey> machine_key;
    // A missing identifier is no failure yet; it matters only if the secret service gives no key
    // either.
    if (machine_id) machine_key = SettingsKey::from_machine_id(*machine_id);
    tl::expected<SecretServiceKey, std::string> kept = tl::unexpected(std::string());
    {
        // Two starts at once must not each make a key of their own.
        std::optional<FileLock> lock;
        // Changes to Fail only when someone else holds the lock. A folder that cannot be prepared,
        // or a lock that fails for another reason, leaves it at Create.
        auto missing = MissingKey::Create;
        if (platform::ensure_private_dir(settings.parent_path())) {
            auto taken = FileLock::take(settings, lock_deadline);
            if (taken) {
                lock.emplace(std::move(*taken));
            } else if (taken.error().held) {
                // Whoever holds it may be making the key right now.
                missing = MissingKey::Fail;
                logging::warn(kLogTarget, "Another program holds the settings (" +
                                              taken.error().text +
                                              "); a settings key is only looked up, none is made");
            }
        }
        // Called inside the block so that a lock that was taken covers both the lookup and the
        // storing of a new key.
        kept = secret_service_settings_key(kSecretServiceWait, missing);
    }
    if (kept) {
        logging::info(kLogTarget, kept->created
                                      ? "Settings key made and kept in the desktop's secret service"
                                      : "Settings key taken from the desktop's secret service");
        // `earlier` stays empty when the identifier could not be read; a file still sealed with
        // the machine-derived key then does not open.
        return SettingsKeys{.key = std::move(kept->key), .earlier = std::move(machine_key)};
    }
    if (!machine_key) {
        return tl::unexpected(
            ServiceError::make("Failed to get machine UID: " + machine_id.error()));
    }
    logging::warn(kLogTarget, "No settings key from the desktop's secret service (" + kept.error() +
                                  "); the settings key is derived from the machine identifier");
    // No earlier key is given, since `key` already is the machine-derived one.
    return SettingsKeys{.key = std::move(*machine_key), .fallback_reason = kept.error()};
}

}  // namespace services
