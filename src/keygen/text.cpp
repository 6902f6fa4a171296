#include "keygen/text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace keygen {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// Length of the valid UTF-8 sequence at the start of text (0 when invalid), and its code point.
std::size_t sequence_at(std::string_view text, std::uint32_t& cp) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool is_unicode_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
    std::string value = lowered.substr(at + 8);
    return value.substr(0, value.find(';'));
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::uint32_t cp = 0;
        std::size_t length = sequence_at(bytes, cp);
        if (length == 0) {
            out += kReplacement;
            length = 1;
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        append_utf8(out, b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : b);
    }
    return out;
}

std::string_view trim_unicode_space(std::string_view text) {
    for (;;) {
        std::uint32_t cp = 0;
        std::size_t length = text.empty() ? 0 : sequence_at(text, cp);
        if (length == 0 || !is_unicode_space(cp)) break;
        text.remove_prefix(length);
    }
    for (;;) {
        // Find the start of the last sequence: at most four bytes back.
        std::size_t start = text.size();
        while (start > 0 && text.size() - start < 4) {
            --start;
            if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
        }
        std::uint32_t cp = 0;
        if (start == text.size() || sequence_at(text.substr(start), cp) != text.size() - start ||
            !is_unicode_space(cp))
            break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

std::string decode_body_text(std::string_view body, std::string_view content_type) {
    static constexpr std::string_view kWindows1252Labels[] = {
        "iso-8859-1",   "iso8859-1", "latin1",   "l1",    "us-ascii",   "ascii",
        "windows-1252", "cp1252",    "x-cp1252", "cp819", "iso_8859-1", "ansi_x3.4-1968"};
    std::string charset = charset_of(content_type);
    if (std::find(std::begin(kWindows1252Labels), std::end(kWindows1252Labels), charset) !=
        std::end(kWindows1252Labels))
        return windows_1252_to_utf8(body);
    return to_valid_utf8(body);
}

}  // namespace keygen
