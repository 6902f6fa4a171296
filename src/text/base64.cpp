/*
 * Both directions size the output string first, let libsodium fill it in place, then shrink it to
 * the real length.
 */
#include "text/base64.hpp"

#include <sodium.h>

namespace text {

std::string base64_encode(std::string_view bytes) {
    const auto variant = sodium_base64_VARIANT_ORIGINAL;
    // The computed length counts a terminating NUL, so three bytes need 5: four characters and the
    // NUL.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

tl::expected<std::string, std::string> base64_decode(std::string_view text) {
    // Room for the largest result, rounded up: 4 characters get 6 bytes, none get 3.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    // No characters to ignore and no end pointer: anything left unread is an error.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return tl::unexpected(std::string("Invalid base64 text"));
    }
    out.resize(length);
    return out;
}

}  // namespace text
