#pragma once
// Standard base64 (RFC 4648 alphabet, padded) on libsodium. Thread: any; pure functions.

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace text {

/// Standard alphabet, padded.
std::string base64_encode(std::string_view bytes);

/// Strict: padding present and canonical, no white space, no non-zero trailing bits, nothing
/// left over. Fails with "Invalid base64 text".
tl::expected<std::string, std::string> base64_decode(std::string_view text);

}  // namespace text
