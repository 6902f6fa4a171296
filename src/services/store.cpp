/*
 * Keeps the settings as one JSON map in memory and in an encrypted file. Opening a service picks
 * the keys and loads the file once; trouble with the file then becomes a notice rather than an
 * error. Reading goes from the kind of file through the outer JSON, base64 and decryption to the
 * map, and saving runs the same way back. Changes pass through update, which holds the mutex and
 * the file lock and reads the file afresh before it edits, so that another process's changes are
 * kept. Lookups answer from memory alone.
 */
#include "services/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "json/json_reader.hpp"
#include "logging/log.hpp"
#include "platform/app_dirs.hpp"
#include "services/private_file.hpp"
#include "text/base64.hpp"

namespace services {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::services::store";
constexpr const char* kSaveFailure = "Cannot save the settings: ";

using Unexpected = tl::unexpected<std::string>;
using ReadFailure = EncryptedStore::ReadFailure;

// Both members are still base64 text here; read() decodes them.
struct EncryptedData {
    std::string nonce;
    std::string ciphertext;
};

std::string over_limit(std::uintmax_t size) {
    return std::to_string(size) + " bytes, over the limit of " +
           std::to_string(kSettingsFileLimit / (1024 * 1024)) + " MiB";
}

/// Why a file of this kind is not read, or none for a regular file.
std::optional<std::string> not_regular(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    // Borrows the system's own wording for a directory, the same that reading one would report.
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    const char* kind = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "something";
    return std::string(kind) + ", not a regular file";
}

/// The whole file when it is a regular file within kSettingsFileLimit. Opened without blocking,
/// so that a named pipe put in its place cannot hold the start-up.
tl::expected<Bytes, std::string> read_settings_file(const std::filesystem::path& path) {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of child processes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Unexpected(std::strerror(errno));
    // The reason is built as the argument, before the descriptor is closed, so close cannot change
    // the errno it is taken from.
    auto fail = [fd](std::string why) {
        ::close(fd);
        return Unexpected(std::move(why));
    };
    struct stat info {};
    // Asks the open descriptor, not the path: the file may have been replaced since read() looked
    // at it.
    if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (auto why = not_regular(info.st_mode)) return fail(*why);
    if (static_cast<std::uintmax_t>(info.st_size) > kSettingsFileLimit)
        return fail(over_limit(static_cast<std::uintmax_t>(info.st_size)));
    Bytes bytes;
    char buffer[65536];
    for (;;) {
        // Each pass adds at most 65536 bytes, so a growing file overshoots the limit by no more
        // than that before it is refused.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // It may grow while it is read.
        if (bytes.size() > kSettingsFileLimit) return fail("more than " + over_limit(bytes.size()));
    }
    ::close(fd);
    return bytes;
}

/// Parses JSON and refuses an object that names a member twice. A syntax fault keeps the JSON
/// library's own words, without the excerpt of the file that they would quote.
tl::expected<json, std::string> parse_without_duplicates(std::string_view text) {
    jsonio::JsonReader reader(text);
    json parsed;
    // Text left over after a complete value is refused as well, so two JSON values in a row do not
    // pass for one.
    if (!reader.read_value(parsed) || !reader.end_of_text()) {
        std::string library = reader.library_error();
        return Unexpected(library.empty() ? reader.error() : library);
    }
    if (reader.repeated_member())
        return Unexpected("duplicate field `" + *reader.repeated_member() + "`");
    return parsed;
}

// Tells a missing member from one of the wrong type, so that the notice names what is wrong with
// the file.
tl::expected<std::string, std::string> string_member(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return Unexpected(std::string("missing field `") + name + "`");
    if (!it->is_string())
        return Unexpected(std::string("invalid type for `") + name + "`, expected a string");
    return it->get<std::string>();
}

/// {"nonce", "ciphertext"} in either order (other members ignored), or [nonce, ciphertext].
tl::expected<EncryptedData, std::string> read_encrypted_data(std::string_view text) {
    auto parsed = parse_without_duplicates(text);
    if (!parsed) return Unexpected(parsed.error());
    if (parsed->is_array()) {
        // The array form has no names to go by, so it must have exactly two elements; the object
        // form tolerates extra members.
        if (parsed->size() != 2 || !(*parsed)[0].is_string() || !(*parsed)[1].is_string()) {
            return Unexpected("invalid settings file: expected [nonce, ciphertext] as two strings");
        }
        return EncryptedData{(*parsed)[0].get<std::string>(), (*parsed)[1].get<std::string>()};
    }
    if (!parsed->is_object())
        return Unexpected("invalid settings file: expected struct EncryptedData");
    auto nonce = string_member(*parsed, "nonce");
    if (!nonce) return Unexpected(nonce.error());
    auto ciphertext = string_member(*parsed, "ciphertext");
    if (!ciphertext) return Unexpected(ciphertext.error());
    return EncryptedData{std::move(*nonce), std::move(*ciphertext)};
}

/// The decrypted content must be one JSON object. The reason names no content, since the
/// plaintext holds the tokens.
tl::expected<json, std::string> read_entries(const Bytes& plaintext) {
    jsonio::JsonReader reader(plaintext);
    json entries;
    if (!reader.read_value(entries) || !reader.end_of_text()) {
        // Uses the library's byte offset when the library found the fault, else the position where
        // the reader stopped.
        const std::size_t byte =
            reader.library_error().empty() ? reader.position() : reader.library_error_byte();
        return Unexpected("invalid settings content: JSON syntax error at byte " +
                          std::to_string(byte));
    }
    if (!entries.is_object()) return Unexpected("invalid settings content: expected a map");
    return entries;
}

/// A value holding text that is not UTF-8 cannot be written as JSON.
tl::expected<void, ServiceError> check_writable(const StoreChanges& changes) {
    for (const auto& [key, value] : changes) {
        // An empty value stands for a removal, so there is nothing to write.
        if (!value) continue;
        // Tried before update touches the map: an exception from the dump inside save would skip
        // the step that restores the old entries.
        try {
            (void)value->dump();
        } catch (const json::exception&) {
            return tl::unexpected(ServiceError::make("the value cannot be written as JSON"));
        }
    }
    return {};
}

tl::unexpected<ServiceError> save_failure(const std::string& why) {
    return tl::unexpected(ServiceError::make(kSaveFailure + why));
}

/// The text a start-up with an unusable file shows and logs.
std::string notice_text(const ReadFailure& failure, const std::string& what_happened) {
    // For a file whose tag does not match, the text begins "The settings file could not be opened
    // (Failed to decrypt data: authentication failed)." The caller's `what_happened` has no full
    // stop, because the sentence goes on after it.
    const char* verb = failure.kind == ReadFailure::Kind::Unreachable      ? "reached"
                       : failure.kind == ReadFailure::Kind::Authentication ? "opened"
                                                                           : "read";
    return std::string("The settings file could not be ") + verb + " (" + failure.text + "). " +
           what_happened + ", and Quorlan started with no accounts.";
}

/// "Cannot save the settings: ..." for a lock that was not taken.
tl::unexpected<ServiceError> lock_failure(const LockFailure& failure) {
    return save_failure(failure.held ? "another program holds them (" + failure.text + ")"
                                     : failure.text);
}

}  // namespace

// Gives an empty optional when there is no file, the content when it opens, and otherwise a
// failure whose kind decides what load_at_start does with the file. It takes no lock itself and
// leaves the entries in memory alone; both are up to the caller.
tl::expected<std::optional<EncryptedStore::Content>, ReadFailure> EncryptedStore::read() const {
    using Kind = ReadFailure::Kind;
    auto fail = [](Kind kind, std::string text) {
        return tl::unexpected(ReadFailure{kind, std::move(text)});
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only a missing file counts as a fresh start. If a permission error did too, the next
        // change would start from an empty map and replace settings that still exist.
        if (errno == ENOENT) return std::nullopt;
        return fail(Kind::Unreachable, std::strerror(errno));
    }
    // Judged before it is opened: opening a device may itself do something.
    if (auto why = not_regular(info.st_mode)) return fail(Kind::Damaged, *why);
    auto bytes = read_settings_file(path);
    if (!bytes) return fail(Kind::Damaged, bytes.error());
    auto data = read_encrypted_data(*bytes);
    if (!data) return fail(Kind::Damaged, data.error());
    auto nonce = text::base64_decode(data->nonce);
    if (!nonce) return fail(Kind::Damaged, nonce.error());
    // Checked here although the cipher checks it too: the cipher would report it as a failed
    // authentication, which is handled differently from damage.
    if (nonce->size() != kNonceSize) {
        return fail(Kind::Damaged, "nonce has the wrong length: " + std::to_string(nonce->size()) +
                                       " bytes instead of " + std::to_string(kNonceSize));
    }
    auto sealed = text::base64_decode(data->ciphertext);
    if (!sealed) return fail(Kind::Damaged, sealed.error());
    Content content;
    auto plaintext = cipher->open(*nonce, *sealed);
    // The current key goes first, as every save uses it. If the earlier key fails too, the error
    // reported is still that of the current one.
    if (!plaintext && earlier_cipher) {
        if (auto earlier = earlier_cipher->open(*nonce, *sealed)) {
            plaintext = std::move(earlier);
            content.sealed_with_earlier_key = true;
        }
    }
    if (!plaintext) return fail(Kind::Authentication, plaintext.error());
    auto parsed = read_entries(*plaintext);
    // Cleared before the parse result is looked at, so that the failing path does not leave the
    // decrypted text behind either.
    std::fill(plaintext->begin(), plaintext->end(), '\0');
    if (!parsed) return fail(Kind::Damaged, parsed.error());
    content.entries = std::move(*parsed);
    return content;
}

tl::expected<void, std::string> EncryptedStore::save() const {
    Bytes plaintext = entries.dump();
    // Taken anew for every save, even of unchanged entries, because the key stays the same.
    auto nonce = random_nonce();
    if (!nonce) return Unexpected("Failed to encrypt data: " + nonce.error());
    auto sealed = cipher->seal(*nonce, plaintext);
    std::fill(plaintext.begin(), plaintext.end(), '\0');
    if (!sealed) return Unexpected(sealed.error());
    nlohmann::ordered_json file;  // "nonce" first, as the file format fixes
    file["nonce"] = text::base64_encode(*nonce);
    file["ciphertext"] = text::base64_encode(*sealed);
    // The limit applies to this final text, not to the entries: base64 turns every 3 bytes into 4
    // characters, so 300,000 sealed bytes already take 400,000 characters.
    const std::string bytes = file.dump();
    // A larger file would be moved aside as damaged at the next start.
    if (bytes.size() > kSettingsFileLimit)
        return Unexpected("the settings would take " + over_limit(bytes.size()));
    return replace_file(path, bytes);
}

tl::expected<std::shared_ptr<StoreService>, ServiceError> StoreService::create(
    const core::AppHandle&) {
    auto folder = platform::app_data_dir();
    if (!folder)
        return tl::unexpected(
            ServiceError::make("Failed to get app data directory: " + folder.error()));
    const auto path = *folder / "settings.dat";
    // The key choice and the load share one wait for the lock, so that a held lock costs it once.
    const auto lock_deadline = std::chrono::steady_clock::now() + kLockWait;
    // Beyond this point opening no longer fails: whatever the load meets ends up in the notice.
    auto keys = settings_keys(path, lock_deadline);
    if (!keys) return tl::unexpected(std::move(keys.error()));
    return open(path, std::move(*keys), lock_deadline);
}

// Works without the secret service. Because a fallback reason is set, a file that does not open
// with this key is left in place instead of being moved aside.
tl::expected<std::shared_ptr<StoreService>, ServiceError> StoreService::open(
    std::filesystem::path path, std::string_view machine_id) {
    // An empty identifier would still give a valid digest, but the same one on every machine.
    if (machine_id.empty()) {
        return tl::unexpected(
            ServiceError::make("Failed to get machine UID: the machine identifier is empty"));
    }
    return open(std::move(path), SettingsKeys{.key = SettingsKey::from_machine_id(machine_id),
                                              .fallback_reason = "none was asked for"});
}

std::shared_ptr<StoreService> StoreService::open(std::filesystem::path path, SettingsKeys keys) {
    return open(std::move(path), std::move(keys), std::chrono::steady_clock::now() + kLockWait);
}

std::shared_ptr<StoreService> StoreService::open(
    std::filesystem::path path, SettingsKeys keys,
    std::chrono::steady_clock::time_point lock_deadline) {
    // Each cipher copies its key, so `keys` may go once the service is built; its fallback reason
    // is still needed for the load.
    EncryptedStore store{std::move(path), std::make_unique<SettingsCipher>(keys.key),
                         keys.earlier ? std::make_unique<SettingsCipher>(*keys.earlier) : nullptr,
                         json::object()};
    std::shared_ptr<StoreService> service(new StoreService(std::move(store)));
    // Runs before the service is handed out, so no caller sees it without its entries or its
    // notice.
    service->load_at_start(keys.fallback_reason, lock_deadline);
    return service;
}

void StoreService::load_at_start(const std::optional<std::string>& fallback_reason,
                                 std::chrono::steady_clock::time_point lock_deadline) {
    std::lock_guard lock(m_mutex);
    const auto& path = m_store.path;
    // Another process may be saving or moving the file meanwhile. Without a lock (a read-only
    // folder) nothing here writes.
    std::optional<FileLock> file_lock;
    // Why no change could be saved: told now rather than at the first change.
    std::optional<std::string> unwritable;
    std::error_code no_folder;
    // A bare file name has no parent, so the current folder is tested instead. With the error code
    // given, a missing folder yields false rather than an exception; there is then nothing to
    // lock, and update makes the folder at the first change.
    if (std::filesystem::is_directory(path.has_parent_path() ? path.parent_path() : ".",
                                      no_folder)) {
        auto taken = FileLock::take(path, lock_deadline);
        if (taken) {
            file_lock.emplace(std::move(*taken));
        } else if (!taken.error().held) {
            // The lock could not be made at all, for instance in a read-only folder. The file is
            // still read, so that the saved accounts show.
            unwritable = taken.error().text;
        } else {
            // Nothing is read without the lock: a damaged file could not be moved aside. Each
            // change reads the file afresh once the lock is free.
            m_notice = StoreNotice{"Another program holds the settings (" + taken.error().text +
                                       "). They were left unread, and Quorlan started with no "
                                       "accounts; a change is refused until they are free.",
                                   path};
            logging::error(kLogTarget, m_notice->message);
            return;
        }
    }
    // Each holds a whole earlier copy of the settings, tokens of since removed accounts included.
    // Only under the lock: a saver's fresh temporary file is not locked yet.
    if (file_lock) remove_stale_temporaries(path);
    // A lock taken above is held until this function returns, so no other holder can replace the
    // file between this read and a move aside.
    auto content = m_store.read();
    if (content) {
        if (*content) {
            // Has to come before the reseal, which saves the entries in memory: the other way
            // round, an empty map would overwrite the file.
            m_store.entries = std::move((*content)->entries);
            if ((*content)->sealed_with_earlier_key) reseal();
        }
        // Probed only when the lock has not already given a reason, so the first cause is the one
        // reported.
        if (!unwritable) {
            if (auto writable = check_writable_folder(path); !writable)
                unwritable = writable.error();
        }
        if (unwritable) {
            // Moving the entries out above did not empty `content` itself, so it still tells
            // whether a file was found.
            m_notice = StoreNotice{"The settings folder cannot be written (" + *unwritable +
                                       "). Quorlan started with " +
                                       (*content ? "the accounts saved there" : "no accounts") +
                                       "; no change can be saved until the folder can be written.",
                                   path, true};
            logging::error(kLogTarget, m_notice->message);
        }
        return;
    }
    // From here on the map in memory stays empty. The file is moved aside only if it could be
    // reached and its failure cannot be blamed on a secret service that gave no key. A file left
    // in place is not overwritten by a later change, since update refuses when its own read fails.
    const ReadFailure& failure = content.error();
    using Kind = ReadFailure::Kind;
    if (failure.kind == Kind::Unreachable) {
        m_notice = StoreNotice{notice_text(failure, "Nothing was changed"), path};
    } else if (failure.kind == Kind::Authentication && fallback_reason) {
        m_notice =
            StoreNotice{notice_text(failure,
                                    "It may be sealed with the key that the desktop's secret "
                                    "service keeps, which gave none at this start (" +
                                        *fallback_reason +
                                        "); the file was left in place until it can be opened"),
                        path};
    } else if (auto aside = move_aside(path, "damaged", std::time(nullptr)); !aside) {
        m_notice =
            StoreNotice{notice_text(failure, "It could not be moved aside (" + aside.error() +
                                                 "), so it was left in place until it can be read"),
                        path};
    } else {
        // The notice carries the new path, so that it leads to where the file is now.
        m_notice = StoreNotice{
            notice_text(failure, "It was kept unchanged as " + aside->filename().string()), *aside};
    }
    logging::error(kLogTarget, m_notice->message + " File: " + m_notice->file.string());
}

// A failure is only logged, because the entries are already loaded and the file still opens with
// the earlier key.
void StoreService::reseal() {
    // Left as it is, the file would stay open to anyone who can read the machine identifier.
    if (auto saved = m_store.save(); !saved) {
        logging::warn(kLogTarget, "Could not seal the settings file again with the kept key (" +
                                      saved.error() + "); the next change does");
    } else {
        logging::info(kLogTarget, "Sealed the settings file again with the kept key");
    }
}

// Returns a copy, which stays valid after the mutex is released. A change saved by another process
// shows up only after this service's next update.
std::optional<json> StoreService::get(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_store.entries.find(key);
    if (it == m_store.entries.end()) return std::nullopt;
    return *it;
}

// A value of another type looks the same as an absent key. The mutex is taken inside get, so it is
// not held here.
std::optional<std::string> StoreService::get_string(std::string_view key) const {
    auto value = get(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The edit runs with the mutex and the file lock held. It should work from the map it is given and
// not call back into this service, as get takes the same mutex.
tl::expected<void, ServiceError> StoreService::update(const StoreEdit& edit) {
    std::lock_guard lock(m_mutex);
    const auto& path = m_store.path;
    if (path.has_parent_path()) {
        if (auto made = platform::ensure_private_dir(path.parent_path()); !made)
            return save_failure(path.parent_path().string() + ": " + made.error());
    }
    auto file_lock = FileLock::take(path);
    if (!file_lock) return lock_failure(file_lock.error());
    // Suppose two processes start with the same file, one saves "a" and the other then sets "b".
    // Without this second read, the save of "b" would write a map that lacks "a".
    auto content = m_store.read();
    if (!content) {
        return save_failure(path.string() + " cannot be read (" + content.error().text + ")");
    }
    // With no file the map in memory is emptied too, even if entries had been loaded before: the
    // file decides.
    m_store.entries = *content ? std::move((*content)->entries) : json::object();
    auto changes = edit(m_store.entries);
    if (!changes) return tl::unexpected(std::move(changes.error()));
    // Nothing is written for an empty list, yet the entries in memory have been refreshed from the
    // file by now, as they also are when the edit fails.
    if (changes->empty()) return {};
    if (auto writable = check_writable(*changes); !writable) return writable;
    // A full copy, taken after the refresh, so that a failed save goes back to what the file held
    // and not to the older state in memory.
    json before = m_store.entries;
    for (auto& [key, value] : *changes) {
        if (value) {
            m_store.entries[key] = std::move(*value);
        } else {
            // Erasing a key that is not there does nothing.
            m_store.entries.erase(key);
        }
    }
    if (auto saved = m_store.save(); !saved) {
        // Otherwise get would hand out values that were refused and would be gone after a restart.
        m_store.entries = std::move(before);
        return save_failure(saved.error());
    }
    return {};
}

tl::expected<void, ServiceError> StoreService::apply(const StoreChanges& changes) {
    // Ignores the current entries: the changes are fixed beforehand and overwrite whatever the
    // file holds under their keys.
    return update([&](const json&) -> tl::expected<StoreChanges, ServiceError> { return changes; });
}

tl::expected<void, ServiceError> StoreService::set(const std::string& key, json value) {
    return apply({{key, std::move(value)}});
}

tl::expected<std::optional<json>, ServiceError> StoreService::remove(const std::string& key) {
    // Filled from inside the edit, so it is the value read from the file under the lock, not a
    // possibly older one in memory. If the save fails, the error is returned and this value is
    // dropped.
    std::optional<json> removed;
    auto done = update([&](const json& entries) -> tl::expected<StoreChanges, ServiceError> {
        if (auto it = entries.find(key); it != entries.end()) removed = *it;
        // The removal is listed even when the key is absent, so the file is saved again and the
        // call succeeds with an empty result.
        return StoreChanges{{key, std::nullopt}};
    });
    if (!done) return tl::unexpected(std::move(done.error()));
    return removed;
}

}  // namespace services
