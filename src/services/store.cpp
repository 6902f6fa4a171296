#include "services/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "json/json_reader.hpp"
#include "platform/app_dirs.hpp"
#include "services/machine_id.hpp"
#include "services/private_file.hpp"

namespace services {
namespace {

using Unexpected = tl::unexpected<std::string>;

struct EncryptedData {
    std::string nonce;
    std::string ciphertext;
};

tl::expected<Bytes, std::string> read_whole_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Unexpected(std::strerror(errno));
    Bytes bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string error = std::strerror(errno);
            ::close(fd);
            return Unexpected(error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

/// Parses JSON and refuses an object that names a member twice. A syntax fault keeps the JSON
/// library's own words, without the excerpt of the file that they would quote.
tl::expected<json, std::string> parse_without_duplicates(std::string_view text) {
    api::JsonReader reader(text);
    json parsed;
    if (!reader.read_value(parsed) || !reader.end_of_text()) {
        std::string library = reader.library_error();
        return Unexpected(library.empty() ? reader.error() : library);
    }
    if (reader.repeated_member())
        return Unexpected("duplicate field `" + *reader.repeated_member() + "`");
    return parsed;
}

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
    api::JsonReader reader(plaintext);
    json entries;
    if (!reader.read_value(entries) || !reader.end_of_text()) {
        const std::size_t byte =
            reader.library_error().empty() ? reader.position() : reader.library_error_byte();
        return Unexpected("invalid settings content: JSON syntax error at byte " +
                          std::to_string(byte));
    }
    if (!entries.is_object()) return Unexpected("invalid settings content: expected a map");
    return entries;
}

/// A value holding text that is not UTF-8 cannot be written as JSON.
tl::expected<void, ServiceError> check_writable(const json& value) {
    try {
        (void)value.dump();
    } catch (const json::exception&) {
        return tl::unexpected(ServiceError::make("the value cannot be written as JSON"));
    }
    return {};
}

}  // namespace

tl::expected<void, std::string> EncryptedStore::load() {
    auto bytes = read_whole_file(path);
    if (!bytes) return Unexpected(bytes.error());
    auto data = read_encrypted_data(*bytes);
    if (!data) return Unexpected(data.error());
    auto nonce = base64_decode(data->nonce);
    if (!nonce) return Unexpected(nonce.error());
    if (nonce->size() != kNonceSize) {
        return Unexpected("nonce has the wrong length: " + std::to_string(nonce->size()) +
                          " bytes instead of " + std::to_string(kNonceSize));
    }
    auto sealed = base64_decode(data->ciphertext);
    if (!sealed) return Unexpected(sealed.error());
    auto plaintext = cipher->open(*nonce, *sealed);
    if (!plaintext) return Unexpected(plaintext.error());
    auto parsed = read_entries(*plaintext);
    std::fill(plaintext->begin(), plaintext->end(), '\0');
    if (!parsed) return Unexpected(parsed.error());
    entries = std::move(*parsed);
    return {};
}

tl::expected<void, std::string> EncryptedStore::save() const {
    Bytes plaintext = entries.dump();
    auto nonce = random_nonce();
    if (!nonce) return Unexpected("Failed to encrypt data: " + nonce.error());
    auto sealed = cipher->seal(*nonce, plaintext);
    std::fill(plaintext.begin(), plaintext.end(), '\0');
    if (!sealed) return Unexpected(sealed.error());
    nlohmann::ordered_json file;  // "nonce" first, as the file format fixes
    file["nonce"] = base64_encode(*nonce);
    file["ciphertext"] = base64_encode(*sealed);
    if (path.has_parent_path()) {
        if (auto made = platform::ensure_private_dir(path.parent_path()); !made) return made;
    }
    return replace_file(path, file.dump());
}

tl::expected<std::shared_ptr<StoreService>, ServiceError> StoreService::create(
    const shell::AppHandle&) {
    auto folder = platform::app_data_dir();
    if (!folder)
        return tl::unexpected(
            ServiceError::make("Failed to get app data directory: " + folder.error()));
    auto machine_id = read_machine_id();
    if (!machine_id)
        return tl::unexpected(
            ServiceError::make("Failed to get machine UID: " + machine_id.error()));
    return open(*folder / "settings.dat", *machine_id);
}

tl::expected<std::shared_ptr<StoreService>, ServiceError> StoreService::open(
    std::filesystem::path path, std::string_view machine_id) {
    if (machine_id.empty()) {
        return tl::unexpected(
            ServiceError::make("Failed to get machine UID: the machine identifier is empty"));
    }
    EncryptedStore store{std::move(path), std::make_unique<SettingsCipher>(machine_id),
                         json::object()};
    // Each holds a whole earlier copy of the settings, tokens of since removed accounts included.
    remove_stale_temporaries(store.path);
    struct stat info {};
    if (::stat(store.path.c_str(), &info) == 0) {
        if (auto loaded = store.load(); !loaded)
            return tl::unexpected(ServiceError::make(loaded.error()));
    } else if (errno != ENOENT) {
        return tl::unexpected(ServiceError::make(std::strerror(errno)));
    }
    return std::shared_ptr<StoreService>(new StoreService(std::move(store)));
}

std::optional<json> StoreService::get(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_store.entries.find(key);
    if (it == m_store.entries.end()) return std::nullopt;
    return *it;
}

std::optional<std::string> StoreService::get_string(std::string_view key) const {
    auto value = get(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

tl::expected<void, ServiceError> StoreService::set(const std::string& key, json value) {
    // A value that cannot be written as JSON changes nothing.
    if (auto writable = check_writable(value); !writable) return writable;
    std::lock_guard lock(m_mutex);
    m_store.entries[key] = std::move(value);
    if (auto saved = m_store.save(); !saved)
        return tl::unexpected(ServiceError::make(saved.error()));
    return {};
}

tl::expected<std::optional<json>, ServiceError> StoreService::remove(const std::string& key) {
    std::lock_guard lock(m_mutex);
    std::optional<json> removed;
    if (auto it = m_store.entries.find(key); it != m_store.entries.end()) {
        removed = std::move(*it);
        m_store.entries.erase(it);
    }
    if (auto saved = m_store.save(); !saved)
        return tl::unexpected(ServiceError::make(saved.error()));
    return removed;
}

tl::expected<void, ServiceError> StoreService::apply(const StoreChanges& changes) {
    for (const auto& [key, value] : changes) {
        if (!value) continue;
        if (auto writable = check_writable(*value); !writable) return writable;
    }
    std::lock_guard lock(m_mutex);
    json before = m_store.entries;
    for (const auto& [key, value] : changes) {
        if (value) {
            m_store.entries[key] = *value;
        } else {
            m_store.entries.erase(key);
        }
    }
    if (auto saved = m_store.save(); !saved) {
        m_store.entries = std::move(before);
        return tl::unexpected(ServiceError::make(saved.error()));
    }
    return {};
}

}  // namespace services
