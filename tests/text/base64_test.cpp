#include "text/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // RFC 4648's vectors, and bytes that use the alphabet's last two letters and a zero byte.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\x00\xbf"s, "+/8Avw=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::base64_encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(text::base64_decode(c.text).value_or("<error>"), c.bytes) << c.text;
    }
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    EXPECT_EQ(text::base64_decode(text::base64_encode(every_byte)).value_or("<error>"), every_byte);
}

TEST(Base64, RefusesAnythingButStrictPaddedText) {
    for (const char* refused : {
             "Zg",        // padding missing
             "Zm8",       // padding missing
             "Zg=",       // padding short
             "Zh==",      // trailing bits not zero
             "Zm9=",      // trailing bits not zero
             "Zm9v\n",    // white space after
             " Zm9v",     // white space before
             "Zm 9v",     // white space inside
             "Zm9v====",  // padding beyond the text
             "Zg==Zg==",  // text after the padding
             "Zm9v-_8A",  // the URL-safe alphabet
             "Zm9v*",     // no base64 letter
         }) {
        auto decoded = text::base64_decode(refused);
        ASSERT_FALSE(decoded) << refused;
        EXPECT_EQ(decoded.error(), "Invalid base64 text") << refused;
    }
}

}  // namespace
