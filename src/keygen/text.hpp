#pragma once
// Text helpers for bytes that arrive from outside (answer bodies, build settings).
// Thread: any; pure functions.

#include <cstdint>
#include <string>
#include <string_view>

namespace keygen {

/// Appends one code point (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, std::uint32_t cp);

/// Valid UTF-8: every byte sequence that is not valid UTF-8 becomes one U+FFFD (each maximal
/// invalid prefix as a whole).
std::string to_valid_utf8(std::string_view bytes);

/// Windows-1252 bytes (what the web's "latin1" and "us-ascii" labels mean) as UTF-8.
std::string windows_1252_to_utf8(std::string_view bytes);

/// The text without leading and trailing Unicode white space (White_Space property).
/// The input must be valid UTF-8.
std::string_view trim_unicode_space(std::string_view text);

/// A body as text by the charset its Content-Type names; UTF-8 when it names none or one that
/// is not recognised.
std::string decode_body_text(std::string_view body, std::string_view content_type);

}  // namespace keygen
