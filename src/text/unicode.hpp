#pragma once
// The program's UTF-8 helpers, on ICU, for text that arrives from outside (answer bodies, page
// paths, build settings). Thread: any; pure functions.

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

/// Appends one code point (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, std::uint32_t cp);

/// Valid UTF-8: every byte sequence that is not valid UTF-8 becomes one U+FFFD (each maximal
/// invalid prefix as a whole); valid text is unchanged.
std::string to_valid_utf8(std::string_view bytes);

/// The text without leading and trailing Unicode white space (White_Space property); trimming
/// stops at a sequence that is not valid UTF-8.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace text
