/*
 * Checks two text conversions: repairing byte strings into valid UTF-8 and decoding percent
 * escapes.
 */
#include "shell/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, ReplacesEachMaximalInvalidSubsequence) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";
    // Literals such as "a\xFF" and "b" are split because a hex escape takes in every hex digit
    // that follows. In the surrogate row, 0xA0 may not follow 0xED, so no two bytes form a valid
    // beginning and each of the three is replaced separately.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x94\x91", "\xF0\x9F\x94\x91"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC3", r},
        {"\xE2\x82", r},  // a truncated three-byte sequence is one replacement
        {"\xE2\x82"
         "x",
         r + "x"},
        {"\xED\xA0\x80", r + r + r},          // surrogates are not valid UTF-8
        {"\xC0\xAF", r + r},                  // overlong
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(shell::to_valid_utf8(c.in), c.out);
}

TEST(PercentDecode, DecodesHexPairsOnly) {
    struct Case {
        const char* in;
        std::string out;
    };
    // A percent sign without two hex digits after it stays as it is. "%FF" yields a raw byte that
    // is not valid UTF-8, so decoding does not repair text.
    const Case cases[] = {
        {"index%2Dx", "index-x"}, {"%2d", "-"},     {"%", "%"},   {"%2", "%2"},
        {"%zz", "%zz"},           {"a%20b", "a b"}, {"%2F", "/"}, {"%FF", "\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::percent_decode(c.in), c.out) << c.in;
}

}  // namespace
