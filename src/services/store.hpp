#pragma once
// The encrypted settings store: a map from keys to JSON values, written whole, encrypted, to
// settings.dat in the application-data folder. The file is the truth: each change takes an
// exclusive lock beside it (settings.dat.lock), reads it afresh, changes it and writes it back,
// so that processes which share the folder lose none of each other's changes.
// Thread: any. One mutex serialises every get and change in the process, file work included.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "core/app_handle.hpp"
#include "services/service_error.hpp"
#include "services/settings_cipher.hpp"
#include "services/settings_key_source.hpp"

namespace services {

using json = nlohmann::json;

/// The largest settings file read: far above real use (about 1 KB an account). A larger file is
/// treated as damaged without being read, and a save that would pass it is refused.
inline constexpr std::size_t kSettingsFileLimit = 16 * 1024 * 1024;

/// New values for several keys; a key given no value is removed.
using StoreChanges = std::vector<std::pair<std::string, std::optional<json>>>;

/// Given the entries as the file holds them now, the changes to make, or an error that stops the
/// change with nothing written.
using StoreEdit = std::function<tl::expected<StoreChanges, ServiceError>(const json& entries)>;

/// What start-up found wrong with the settings file, for the operator to read in the window.
struct StoreNotice {
    std::string message;
    /// Where the old file is now.
    std::filesystem::path file;
    /// The settings were read as saved, but the folder takes no change.
    bool unwritable = false;
};

/// The state behind the store's mutex; its operations do not lock.
struct EncryptedStore {
    std::filesystem::path path;
    std::unique_ptr<SettingsCipher> cipher;
    std::unique_ptr<SettingsCipher> earlier_cipher;  // may be null
    json entries = json::object();

    struct Content {
        json entries;
        bool sealed_with_earlier_key = false;
    };
    struct ReadFailure {
        enum class Kind {
            Unreachable,     // the file's metadata cannot be read: nothing there to move
            Damaged,         // there, but cannot be read or decoded
            Authentication,  // decodes, but neither key opens it
        };
        Kind kind;
        std::string text;  // names no content: the plaintext holds the tokens
    };
    /// The file's content, none when there is no file. Changes neither the file nor entries, and
    /// never blocks: anything but a regular file of kSettingsFileLimit at most is Damaged.
    tl::expected<std::optional<Content>, ReadFailure> read() const;
    /// Rewrites the file (temporary file, flush, rename; mode 0600 in a 0700 folder). Fails with
    /// the path that failed and the operating system's text, or when the file would pass
    /// kSettingsFileLimit.
    tl::expected<void, std::string> save() const;
};

class StoreService {
  public:
    /// Settings file in the application-data folder; the key from the desktop's secret service
    /// (made and stored there at the first start), else the machine-derived one, which is logged
    /// once as a warning. Fails only with "Failed to get app data directory: " or, when no secret
    /// service answers, "Failed to get machine UID: ".
    static tl::expected<std::shared_ptr<StoreService>, ServiceError> create(
        const core::AppHandle& app);

    /// The store of a given file. A missing file starts it empty. A file that cannot be used
    /// never stops it: it starts empty with a notice, and the file is moved aside unchanged (see
    /// move_aside) unless it may merely be sealed with a key that did not answer (a fallback)
    /// or cannot be moved; a file left in place refuses every change, as it cannot be read.
    /// Temporary files that killed saves left beside the file are removed first, under the lock.
    /// The lock is waited for kLockWait at most: when another program holds it longer, the store
    /// starts empty with a notice that names the holder, leaves the file unread, and refuses each
    /// change with that reason until the lock is free. A readable file in a folder that cannot be
    /// written is read, with a notice that says why no change can be saved.
    static std::shared_ptr<StoreService> open(std::filesystem::path path, SettingsKeys keys);

    /// The same with the key derived from a machine identifier alone, as where no secret service
    /// answers. Fails with "Failed to get machine UID: " when the identifier is empty.
    static tl::expected<std::shared_ptr<StoreService>, ServiceError> open(
        std::filesystem::path path, std::string_view machine_id);

    /// A copy of the value as of the last read of the file, or none. Never fails.
    std::optional<json> get(std::string_view key) const;
    /// The value when it is a JSON string, else none.
    std::optional<std::string> get_string(std::string_view key) const;

    /// Under the lock: reads the file afresh, asks `edit` for the changes, makes them and saves
    /// once, so the file never holds some of them without the others. No changes: nothing is
    /// written. Any failure writes nothing, and the entries stay as the file holds them; those of
    /// the folder, the lock and the file begin "Cannot save the settings: " and name the path.
    /// The lock is waited for kLockWait at most; then the change is refused with
    /// "Cannot save the settings: another program holds them (<lock path> is held by ...)".
    tl::expected<void, ServiceError> update(const StoreEdit& edit);
    tl::expected<void, ServiceError> apply(const StoreChanges& changes);
    tl::expected<void, ServiceError> set(const std::string& key, json value);
    /// Removes (if present) and saves in every case; gives the removed value.
    tl::expected<std::optional<json>, ServiceError> remove(const std::string& key);

    const std::filesystem::path& path() const { return m_store.path; }
    /// Set at start-up only.
    const std::optional<StoreNotice>& notice() const { return m_notice; }

  private:
    explicit StoreService(EncryptedStore store) : m_store(std::move(store)) {}

    /// open, with one deadline for every wait of the start-up's lock.
    static std::shared_ptr<StoreService> open(std::filesystem::path path, SettingsKeys keys,
                                              std::chrono::steady_clock::time_point lock_deadline);

    /// The start-up read; fills entries or the notice. A folder where no change could be saved
    /// (the lock or the temporary file of a save cannot be made) is told in the notice as well.
    void load_at_start(const std::optional<std::string>& fallback_reason,
                       std::chrono::steady_clock::time_point lock_deadline);
    /// Saves the entries read with the earlier key under the kept one; a failure is only logged.
    void reseal();

    mutable std::mutex m_mutex;
    EncryptedStore m_store;
    std::optional<StoreNotice> m_notice;
};

}  // namespace services
