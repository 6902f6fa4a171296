/*
 * Checks the text helpers on raw bytes: repair of broken UTF-8, trimming of Unicode white space,
 * and decoding of a body by its content type. Each test runs a table of inputs through one
 * function and compares the exact bytes. The decoding cases end in the same replacement character
 * as the repair cases when the bytes are not valid UTF-8.
 */
#include "keygen/text.hpp"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Repair, EachMaximalInvalidPrefixBecomesOneReplacement) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xFFb"
    // would be read as one escape.
    const TextCase cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"\xE2\x82", kFffd},  // a truncated three-byte sequence
        {"\xE2\x82"
         "x",
         kFffd + "x"},
        {"\xC0\xAF", kFffd + kFffd},                          // overlong: no valid prefix at all
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
        {"\xF0\x9F\x98", kFffd},
    };
    for (const auto& c : cases) EXPECT_EQ(keygen::to_valid_utf8(c.input), c.expected) << c.input;
}

TEST(UnicodeTrim, RemovesWhiteSpaceOfAnyWidthAtBothEnds) {
    // The zero-width space U+200B is not white space in Unicode, so it stays at both ends; white
    // space inside the text stays as well.
    const TextCase cases[] = {
        {"  token \t\r\n", "token"},
        {"\xC2\xA0\xE2\x80\x83token\xE3\x80\x80\xE2\x80\xA8", "token"},
        {"\xC2\x85 a b \xE2\x80\xAF", "a b"},
        {"in\xC2\xA0side", "in\xC2\xA0side"},
        {"\xE2\x80\x8B"
         "zero-width stays\xE2\x80\x8B",
         "\xE2\x80\x8B"
         "zero-width stays\xE2\x80\x8B"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {" \n\t", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keygen::trim_unicode_space(c.input), c.expected) << c.input;
}

TEST(BodyText, TheContentTypeCharsetChoosesTheDecoding) {
    struct Case {
        std::string body;
        std::string content_type;
        std::string expected;
    };
    // In windows-1252 the bytes 80 and 9F are the euro sign and a capital Y with diaeresis. An
    // unknown or absent charset falls back to UTF-8, where a lone E9 is invalid and is replaced.
    const Case cases[] = {
        {"caf\xE9", "text/plain; charset=ISO-8859-1", "caf\xC3\xA9"},
        {"\x80\x9F", "text/plain;charset=\"windows-1252\"", "\xE2\x82\xAC\xC5\xB8"},
        {"caf\xE9", "text/plain; charset=us-ascii", "caf\xC3\xA9"},
        {"caf\xC3\xA9", "application/json; charset=utf-8", "caf\xC3\xA9"},
        {"caf\xE9", "application/json", "caf" + kFffd},
        {"caf\xE9", "text/plain; charset=klingon", "caf" + kFffd},
        {"caf\xE9", "", "caf" + kFffd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keygen::decode_body_text(c.body, c.content_type), c.expected) << c.content_type;
}

}  // namespace
