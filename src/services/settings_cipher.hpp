#pragma once
// AES-256-GCM for the settings file (12-byte nonces, 16-byte tags appended to the ciphertext, no
// associated data) under a 256-bit settings key, and strict standard base64.
// Thread: any; a SettingsKey and a SettingsCipher are immutable after construction.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

using Bytes = std::string;  // raw bytes

inline constexpr std::size_t kKeySize = 32;

/// A settings key; it has no stream operator and wipes its memory when freed.
class SettingsKey {
  public:
    /// The SHA-256 digest of the identifier's UTF-8 bytes: the key of files written before the
    /// desktop's secret service kept one, and the key where none answers.
    static SettingsKey from_machine_id(std::string_view machine_id);
    /// Fresh bytes from the operating system's secure random source.
    static tl::expected<SettingsKey, std::string> random();
    /// The form kept in the secret service: standard base64 of exactly kKeySize bytes.
    static tl::expected<SettingsKey, std::string> from_text(std::string_view text);
    /// The caller wipes the text after use.
    std::string to_text() const;

    SettingsKey(const SettingsKey&) = default;
    SettingsKey& operator=(const SettingsKey&) = default;
    ~SettingsKey();

    const std::array<unsigned char, kKeySize>& bytes() const { return m_bytes; }

  private:
    SettingsKey() = default;
    std::array<unsigned char, kKeySize> m_bytes{};
};

class SettingsCipher {
  public:
    explicit SettingsCipher(const SettingsKey& key);
    SettingsCipher(const SettingsCipher&) = delete;
    SettingsCipher& operator=(const SettingsCipher&) = delete;

    /// Ciphertext followed by the tag. Fails with "Failed to encrypt data: " and the cause.
    tl::expected<Bytes, std::string> seal(std::string_view nonce, std::string_view plaintext) const;

    /// Fails with "Failed to decrypt data: " and a fixed text when the tag does not match (another
    /// machine's file, a changed file) or the input is shorter than a tag.
    tl::expected<Bytes, std::string> open(std::string_view nonce, std::string_view sealed) const;

  private:
    SettingsKey m_key;
};

/// A fresh nonce from the operating system's secure random source.
tl::expected<Bytes, std::string> random_nonce();

}  // namespace services
