/*
 * Turns the raw bytes of an answer's body into UTF-8 text. decode_body_text reduces the
 * Content-Type value to a bare charset label and looks it up in a fixed list; a match goes through
 * the Windows-1252 table, while a missing or unlisted label goes to the UTF-8 helper. No state is
 * kept between calls.
 */
#include "keygen/text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace keygen {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Drops blanks and quotes wherever they stand, not only at the ends: `text/html; charset="UTF-8"`
// becomes `text/html;charset=utf-8`.
std::string lower_trimmed(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '"' && c != '\'')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// The charset parameter of a Content-Type value, lower case, without quotes; empty when none.
std::string charset_of(std::string_view content_type) {
    std::string lowered = lower_trimmed(content_type);
    std::size_t at = lowered.find("charset=");
    if (at == std::string::npos) return {};
    // 8 is the length of "charset=". Without a later ';' the find gives npos, and substr then
    // keeps the whole rest.
    std::string value = lowered.substr(at + 8);
    return value.substr(0, value.find(';'));
}

}  // namespace

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed: without the cast, bytes from 0x80 up would be negative and
        // miss the table. Byte 0x80 takes entry 0, U+20AC, whereas 0xE9 lies above the table's
        // range and stays U+00E9.
        auto b = static_cast<unsigned char>(ch);
        text::append_utf8(out, b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : b);
    }
    return out;
}

std::string decode_body_text(std::string_view body, std::string_view content_type) {
    static constexpr std::string_view kWindows1252Labels[] = {
        "iso-8859-1",   "iso8859-1", "latin1",   "l1",    "us-ascii",   "ascii",
        "windows-1252", "cp1252",    "x-cp1252", "cp819", "iso_8859-1", "ansi_x3.4-1968"};
    std::string charset = charset_of(content_type);
    if (std::find(std::begin(kWindows1252Labels), std::end(kWindows1252Labels), charset) !=
        std::end(kWindows1252Labels))
        return windows_1252_to_utf8(body);
    return text::to_valid_utf8(body);
}

}  // namespace keygen
