/*
 * Checks a minisign signature over data with two Ed25519 verifications under one public key.
 * verify splits both texts into lines, decodes the base64 ones and compares the key ids; it then
 * checks the first signature over the data and the second over that signature and the trusted
 * comment. Later steps index into the decoded bytes without checks of their own, so the size tests
 * must stay ahead of them.
 */
#include "services/minisign.hpp"

#include <sodium.h>

#include <array>
#include <vector>

#include "text/base64.hpp"

namespace services::minisign {
namespace {

// Decoded keys and signatures both start with a 2-byte algorithm name and this id. A key is thus 2
// + 8 + 32 = 42 bytes and a signature 2 + 8 + 64 = 74.
constexpr std::size_t kKeyIdSize = 8;

struct Lines {
    std::vector<std::string_view> items;
};

// The views point into text, which must outlive the result. Empty lines at the end are dropped but
// those in between count: "a\r\nb\n\n" gives a and b, while "a\n\nb" gives three lines.
Lines split_lines(std::string_view text) {
    Lines out;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.items.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (!out.items.empty() && out.items.back().empty()) out.items.pop_back();
    return out;
}

}  // namespace

tl::expected<void, std::string> verify(std::string_view public_key_file,
                                       std::string_view signature_file, std::string_view data) {
    // sodium_init gives 1 when the library was set up before, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return tl::unexpected(std::string("crypto library unavailable"));
    auto key_lines = split_lines(public_key_file);
    if (key_lines.items.size() != 2 || !key_lines.items[0].starts_with("untrusted comment:"))
        return tl::unexpected(std::string("malformed public key"));
    auto key = text::base64_decode(key_lines.items[1]);
    if (!key || key->size() != 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES ||
        key->substr(0, 2) != "Ed")
        return tl::unexpected(std::string("malformed public key"));

    auto sig_lines = split_lines(signature_file);
    if (sig_lines.items.size() != 4 || !sig_lines.items[0].starts_with("untrusted comment:") ||
        !sig_lines.items[2].starts_with("trusted comment: "))
        return tl::unexpected(std::string("malformed signature"));
    auto sig = text::base64_decode(sig_lines.items[1]);
    auto global_sig = text::base64_decode(sig_lines.items[3]);
    if (!sig || sig->size() != 2 + kKeyIdSize + crypto_sign_BYTES || !global_sig ||
        global_sig->size() != crypto_sign_BYTES)
        return tl::unexpected(std::string("malformed signature"));

    const std::string algorithm = sig->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED")
        return tl::unexpected(std::string("unsupported signature algorithm"));
    if (sig->substr(2, kKeyIdSize) != key->substr(2, kKeyIdSize))
        return tl::unexpected(std::string("signature was made with another key"));

    // Both pointers look into the decoded strings, so key and sig must stay alive and unchanged
    // until the last verification.
    const auto* public_key = reinterpret_cast<const unsigned char*>(key->data() + 2 + kKeyIdSize);
    const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 2 + kKeyIdSize);

    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    const unsigned char* message = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t message_size = data.size();
    if (algorithm == "ED") {
        // An "ED" signature covers the 64-byte BLAKE2b digest of the data, an "Ed" one the data
        // itself. The digest size is part of the hash, so a shorter one would not match.
        crypto_generichash(digest.data(), digest.size(), message, message_size, nullptr, 0);
        message = digest.data();
        message_size = digest.size();
    }
    if (crypto_sign_verify_detached(signature, message, message_size, public_key) != 0)
        return tl::unexpected(std::string("signature verification failed"));

    // The trusted comment is signed together with the signature itself.
    std::string_view trusted =
        sig_lines.items[2].substr(std::string_view("trusted comment: ").size());
    // The signed bytes are the 64 of the bare signature, without algorithm name and key id, then
    // the comment without its prefix. The comment "v1" gives 66 bytes.
    std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
    signed_comment.append(trusted);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global_sig->data()),
                                    reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                    signed_comment.size(), public_key) != 0)
        return tl::unexpected(std::string("trusted comment verification failed"));
    return {};
}

}  // namespace services::minisign
