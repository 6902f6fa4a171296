#pragma once
// AES-256-GCM for the settings file (12-byte nonces, 16-byte tags appended to the ciphertext, no
// associated data) under the SHA-256 of the machine identifier, and strict standard base64.
// Thread: any; a SettingsCipher is immutable after construction.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

using Bytes = std::string;  // raw bytes

class SettingsCipher {
  public:
    /// The key is the SHA-256 digest of the identifier's UTF-8 bytes; it is kept only in memory.
    explicit SettingsCipher(std::string_view machine_id);
    ~SettingsCipher();
    SettingsCipher(const SettingsCipher&) = delete;
    SettingsCipher& operator=(const SettingsCipher&) = delete;

    /// Ciphertext followed by the tag. Fails with "Failed to encrypt data: " and the cause.
    tl::expected<Bytes, std::string> seal(std::string_view nonce, std::string_view plaintext) const;

    /// Fails with "Failed to decrypt data: " and a fixed text when the tag does not match (another
    /// machine's file, a changed file) or the input is shorter than a tag.
    tl::expected<Bytes, std::string> open(std::string_view nonce, std::string_view sealed) const;

  private:
    std::array<unsigned char, 32> m_key{};
};

/// A fresh nonce from the operating system's secure random source.
tl::expected<Bytes, std::string> random_nonce();

/// Standard alphabet, padded.
std::string base64_encode(std::string_view bytes);

/// Strict: padding present and canonical, no white space, no non-zero trailing bits.
tl::expected<Bytes, std::string> base64_decode(std::string_view text);

}  // namespace services
