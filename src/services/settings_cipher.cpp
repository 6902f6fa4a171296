/*
 * Builds 256-bit settings keys from a digest, from random bytes or from base64 text, and uses one
 * to seal and open byte strings with AES-256-GCM through OpenSSL. The output of seal is the
 * ciphertext with its tag appended, and open splits the two apart again. The nonce is not part of
 * that output, so the caller keeps it beside the sealed bytes and hands the same one to open. Key
 * material in temporary buffers is wiped as soon as it has been copied or found unusable.
 */
#include "services/settings_cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

#include "text/base64.hpp"

namespace services {
namespace {

// What a failed authentication reports; deliberately says nothing about the content.
constexpr const char* kAeadFailure = "authentication failed";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// May hold null when OpenSSL cannot allocate, so both callers test it before use.
CipherContext new_context() {
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytes_of(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

SettingsKey SettingsKey::from_machine_id(std::string_view machine_id) {
    SettingsKey key;
    unsigned int length = 0;
    // SHA-256 writes 32 bytes, exactly kKeySize; a smaller array would be overrun, because
    // EVP_Digest is not told the size of its output.
    EVP_Digest(machine_id.data(), machine_id.size(), key.m_bytes.data(), &length, EVP_sha256(),
               nullptr);
    return key;
}

tl::expected<SettingsKey, std::string> SettingsKey::random() {
    SettingsKey key;
    // Only a return of 1 means the bytes were filled in. On any other result the half-made key is
    // dropped, since it could still be all zeros.
    if (RAND_bytes(key.m_bytes.data(), static_cast<int>(key.m_bytes.size())) != 1)
        return tl::unexpected(std::string("the secure random source failed"));
    return key;
}

tl::expected<SettingsKey, std::string> SettingsKey::from_text(std::string_view text) {
    auto bytes = text::base64_decode(text);
    // The length is checked before the copy below reads kKeySize bytes. A proper key text has 44
    // characters, which decode to 32 bytes; text that decodes to any other length is wiped too, as
    // it may be a damaged key.
    if (!bytes || bytes->size() != kKeySize) {
        if (bytes) OPENSSL_cleanse(bytes->data(), bytes->size());
        return tl::unexpected(std::string("the stored settings key is not 32 bytes of base64"));
    }
    SettingsKey key;
    std::copy_n(bytes_of(*bytes), kKeySize, key.m_bytes.begin());
    // The decoded string is a second copy of the key, and its destructor would free the memory
    // without clearing it.
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return key;
}

std::string SettingsKey::to_text() const {
    return text::base64_encode(
        std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
}

SettingsKey::~SettingsKey() {
    // A plain fill of memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    // Since the class declares its copy operations, moving a key copies it, and each copy is wiped
    // here at its own end.
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

SettingsCipher::SettingsCipher(const SettingsKey& key) : m_key(key) {}

tl::expected<Bytes, std::string> SettingsCipher::seal(std::string_view nonce,
                                                      std::string_view plaintext) const {
    auto fail = [](const char* why) {
        return tl::unexpected(std::string("Failed to encrypt data: ") + why);
    };
    // OpenSSL takes a bare pointer and reads kNonceSize bytes from it, so a shorter nonce would be
    // read past its end.
    if (nonce.size() != kNonceSize) return fail("nonce has the wrong length");
    auto ctx = new_context();
    if (!ctx) return fail("cipher context unavailable");
    // GCM adds no padding: 100 bytes of plaintext give 100 of ciphertext and, with the tag, 116 in
    // all.
    Bytes out(plaintext.size() + kTagSize, '\0');
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int final_written = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are the
    // key and nonce loaded. The tag exists only after the final step, which writes no bytes in
    // GCM, so it lands right behind the ciphertext.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, m_key.bytes().data(), bytes_of(nonce)) !=
            1 ||
        EVP_EncryptUpdate(ctx.get(), dest, &written, bytes_of(plaintext),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), dest + written, &final_written) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            dest + written + final_written) != 1) {
        return fail("cipher failure");
    }
    return out;
}

tl::expected<Bytes, std::string> SettingsCipher::open(std::string_view nonce,
                                                      std::string_view sealed) const {
    auto fail = [] {
        return tl::unexpected(std::string("Failed to decrypt data: ") + kAeadFailure);
    };
    // Without the size test the subtraction below would wrap around. Exactly 16 bytes pass: that
    // is the tag of an empty plaintext.
    if (nonce.size() != kNonceSize || sealed.size() < kTagSize) return fail();
    auto ctx = new_context();
    if (!ctx) return fail();
    const std::size_t body_size = sealed.size() - kTagSize;
    Bytes out(body_size, '\0');
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    std::array<unsigned char, kTagSize> tag{};
    std::copy_n(bytes_of(sealed) + body_size, kTagSize, tag.begin());
    int written = 0;
    int final_written = 0;
    // The update step writes plaintext before anything is verified. The tag has to be set before
    // the final step, which compares it, so the output counts as genuine only once that step
    // returns 1.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, m_key.bytes().data(), bytes_of(nonce)) !=
            1 ||
        EVP_DecryptUpdate(ctx.get(), dest, &written, bytes_of(sealed),
                          static_cast<int>(body_size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), dest + written, &final_written) != 1) {
        // By now the buffer may hold unverified plaintext.
        OPENSSL_cleanse(out.data(), out.size());
        return fail();
    }
    return out;
}

tl::expected<Bytes, std::string> random_nonce() {
    // GCM loses its protection when a nonce is used twice under one key, so each save asks for a
    // new one.
    Bytes nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1) {
        return tl::unexpected(std::string("the secure random source failed"));
    }
    return nonce;
}

}  // namespace services
