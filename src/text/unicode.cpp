/*
 * Walks UTF-8 one sequence at a time with ICU's macros, which move an index and yield a negative
 * code point for an invalid sequence. Repair copies valid sequences byte for byte and substitutes
 * the others. Trimming only moves two offsets, so its result is a view into the caller's buffer
 * and must not outlive it.
 */
#include "text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>

namespace text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

const std::uint8_t* bytes_of(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

void append_utf8(std::string& out, std::uint32_t cp) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // The unsafe macro checks neither range nor room, so the caller must keep to U+10FFFF, for
    // which the buffer suffices.
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(cp));
    out.append(buffer, static_cast<std::size_t>(length));
}

// ICU's UTF-8 macros take a maximal invalid prefix as one error, as the Unicode standard advises.
std::string to_valid_utf8(std::string_view bytes) {
    const std::uint8_t* s = bytes_of(bytes);
    const auto length = static_cast<std::ptrdiff_t>(bytes.size());
    std::string out;
    out.reserve(bytes.size());
    for (std::ptrdiff_t i = 0; i < length;) {
        const std::ptrdiff_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            out += kReplacement;
        } else {
            out.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

std::string_view trim_unicode_space(std::string_view text) {
    const std::uint8_t* s = bytes_of(text);
    std::ptrdiff_t start = 0;
    auto end = static_cast<std::ptrdiff_t>(text.size());
    while (start < end) {
        std::ptrdiff_t next = start;
        UChar32 c = 0;
        U8_NEXT(s, next, end, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    while (end > start) {
        // A sequence is at most four bytes long, so ICU's 32-bit offsets look at the last four.
        const std::ptrdiff_t window = std::min<std::ptrdiff_t>(end - start, U8_MAX_LENGTH);
        const std::uint8_t* tail = s + end - window;
        auto before = static_cast<std::int32_t>(window);
        UChar32 c = 0;
        U8_PREV(tail, 0, before, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        // The index has moved back from the window's end to the sequence's start: for U+00A0 in a
        // four-byte window it goes from 4 to 2, so the end drops by 2.
        end -= window - before;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace text
