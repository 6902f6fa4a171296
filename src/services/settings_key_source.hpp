#pragma once
// Where the settings key comes from at start-up: the desktop's secret service, else the key derived
// from the machine identifier.
// Thread: any. Blocks its caller (the settings lock, the secret service); meant for start-up only.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "services/service_error.hpp"
#include "services/settings_cipher.hpp"

namespace services {

/// The keys a store opens its file with.
struct SettingsKeys {
    /// Seals every save.
    SettingsKey key;
    /// Opens a file sealed before `key` was kept (the machine-derived key); such a file is sealed
    /// again with `key` as soon as it is read.
    std::optional<SettingsKey> earlier = std::nullopt;
    /// Set when `key` is the machine-derived one because the secret service gave none: why. A
    /// file that does not open may then be sealed with the key it keeps, so it is left in place.
    std::optional<std::string> fallback_reason = std::nullopt;
};

/// The key the secret service keeps (made and stored there when there is none, under the lock of
/// `settings` so that two starts at once make one; only looked up while another program holds
/// the lock past `lock_deadline`), with the machine-derived key as the earlier one. When the
/// secret service gives none, the machine-derived key with the reason, logged once as a warning.
/// Fails only when neither gives a key: "Failed to get machine UID: ".
tl::expected<SettingsKeys, ServiceError> settings_keys(
    const std::filesystem::path& settings, std::chrono::steady_clock::time_point lock_deadline);

}  // namespace services
