/*
 * Trims by comparing both ends of the text with a table of encoded white space, cutting one match
 * at a time until none is left, and returns a copy.
 */
#include "unicode_trim.hpp"

#include <array>

namespace {

// Every character with the Unicode White_Space property, as UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

// Gives the match's length in bytes, 2 for U+00A0, or 0, which ends the caller's loop.
std::size_t leading_space(std::string_view text) {
    for (auto space : kWhiteSpace) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

// Table entries start with a lead byte, so in valid UTF-8 a match is a whole character.
std::size_t trailing_space(std::string_view text) {
    for (auto space : kWhiteSpace) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

}  // namespace

std::string trim_unicode_whitespace(std::string_view text) {
    while (auto n = leading_space(text)) text.remove_prefix(n);
    while (auto n = trailing_space(text)) text.remove_suffix(n);
    return std::string(text);
}
