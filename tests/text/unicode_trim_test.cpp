/*
 * Feeds a table of UTF-8 strings to text::trim_unicode_space and compares the results with the
 * expected text, printing the input when one differs.
 */
#include <gtest/gtest.h>

#include "text/unicode.hpp"

namespace {

TEST(TrimUnicodeWhitespace, RemovesWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Stands as both input and expected output, since text without white space at its ends must
    // come back unchanged.
    const char* dsn = "https://0123456789abcdef0123456789abcdef@reports.example/42";
    for (const auto& c : {
             Case{"", ""}, Case{" \t\r\n", ""}, Case{dsn, dsn},
             Case{"  https://k@h/1\n", "https://k@h/1"},
             Case{"\xC2\xA0https://k@h/1\xE3\x80\x80", "https://k@h/1"},
             Case{"\xE2\x80\xA8\xE2\x80\x83x\xC2\x85", "x"}, Case{"a b", "a b"},
             Case{"\xE2\x80\x8B"
                  "x",
                  "\xE2\x80\x8B"
                  "x"},  // zero-width space is not white space
         }) {
        EXPECT_EQ(text::trim_unicode_space(c.in), c.out) << c.in;
    }
}

}  // namespace
