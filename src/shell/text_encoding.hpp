#pragma once
// Byte-level text helpers for URL paths and served pages. Thread: any.

#include <string>
#include <string_view>

#include "text/unicode.hpp"

namespace shell {

/// Replaces every maximal invalid UTF-8 subsequence with U+FFFD; valid text is unchanged.
using text::to_valid_utf8;

/// Decodes each "%" followed by two hex digits into its byte; any other "%" stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace shell
