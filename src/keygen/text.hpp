#pragma once
// Body text of the licensing service's answers, by the charset they name.
// Thread: any; pure functions.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/unicode.hpp"

namespace keygen {

/// The UTF-8 helpers live with the program's other text helpers.
using text::to_valid_utf8;
using text::trim_unicode_space;

/// Windows-1252 bytes (what the web's "latin1" and "us-ascii" labels mean) as UTF-8.
std::string windows_1252_to_utf8(std::string_view bytes);

/// A body as text by the charset its Content-Type names; UTF-8 when it names none or one that
/// is not recognised.
std::string decode_body_text(std::string_view body, std::string_view content_type);

}  // namespace keygen
