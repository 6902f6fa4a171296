#pragma once
// The encrypted settings store: a map from keys to JSON values, kept in memory and written whole,
// encrypted, to settings.dat in the application-data folder after every change.
// Thread: any. One mutex serialises every get, set and remove, file write included.

#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "services/service_error.hpp"
#include "services/settings_cipher.hpp"
#include "shell/app_handle.hpp"

namespace services {

using json = nlohmann::json;

/// New values for several keys; a key given no value is removed.
using StoreChanges = std::vector<std::pair<std::string, std::optional<json>>>;

/// The state behind the store's mutex; its operations do not lock.
struct EncryptedStore {
    std::filesystem::path path;
    std::unique_ptr<SettingsCipher> cipher;
    json entries = json::object();

    /// Replaces entries with the file's content; on failure the file and entries are untouched.
    tl::expected<void, std::string> load();
    /// Rewrites the file (temporary file, flush, rename; mode 0600 in a 0700 folder).
    tl::expected<void, std::string> save() const;
};

class StoreService {
  public:
    /// Settings file in the application-data folder, key from the machine identifier. Fails with
    /// "Failed to get app data directory: ", "Failed to get machine UID: " or the load's text.
    static tl::expected<std::shared_ptr<StoreService>, ServiceError> create(
        const shell::AppHandle& app);

    /// The same for a given file and identifier text. Starts empty only when the file does not
    /// exist; any other failure to reach or read it is an error and the file is left as it is.
    /// Temporary files that killed saves left beside the file are removed first.
    static tl::expected<std::shared_ptr<StoreService>, ServiceError> open(
        std::filesystem::path path, std::string_view machine_id);

    /// A copy of the value, or none. Never fails.
    std::optional<json> get(std::string_view key) const;
    /// The value when it is a JSON string, else none.
    std::optional<std::string> get_string(std::string_view key) const;

    /// Stores and saves. A failed save keeps the new value in memory for the next save.
    tl::expected<void, ServiceError> set(const std::string& key, json value);
    /// Removes (if present) and saves in every case; gives the removed value.
    tl::expected<std::optional<json>, ServiceError> remove(const std::string& key);
    /// Makes every change and saves once, so the file never holds some of them without the
    /// others. A failed save undoes them all: memory and file keep the state from before.
    tl::expected<void, ServiceError> apply(const StoreChanges& changes);

    const std::filesystem::path& path() const { return m_store.path; }

  private:
    explicit StoreService(EncryptedStore store) : m_store(std::move(store)) {}

    mutable std::mutex m_mutex;
    EncryptedStore m_store;
};

}  // namespace services
