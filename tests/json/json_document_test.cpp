/*
 * Parses texts with jsonio::JsonDocument and checks how numbers too large for a double come out.
 * The first test compares the whole document converted to JSON, where such a number appears as a
 * string of its own text. The second looks at the elements themselves, where its kind still tells
 * it from a real string.
 */
#include "json/json_document.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct NumberCase {
    std::string text;
    std::optional<json> read;  // nothing: not JSON
};

TEST(JsonDocument, ANumberBeyondADoubleReadsAsItsText) {
    // About 1e400 written without an exponent, so the digits alone take it out of range.
    const std::string digits400(400, '9');
    // The value decides, not the exponent: 10e308 and 0.0001e313 are both 1e309 and keep their
    // text, while 0.1e309 is 1e308 and stays a number.
    const std::vector<NumberCase> cases{
        {R"({"v":1e400})", json{{"v", "1e400"}}},
        {R"({"v":-1.5E+400,"w":[2,3.5]})", json{{"v", "-1.5E+400"}, {"w", {2, 3.5}}}},
        {R"([10e308, 0.1e309, 0.0001e313])", json{"10e308", 1e308, "0.0001e313"}},
        {"[" + digits400 + "]", json{digits400}},
        {R"({"v":1e99999999999999999999})", json{{"v", "1e99999999999999999999"}}},
        // Too small reads as zero, as before; so does a zero of any exponent.
        {R"([1e-400, 0e999999])", json{0.0, 0.0}},
        // Past 64 bits but within a double: the library's double, as before.
        {R"([123456789012345678901234567890])", json{1.2345678901234568e29}},
        // Inside strings nothing changes.
        {R"(["1e400", "a\"1e400", "\\", 1e400])", json{"1e400", "a\"1e400", "\\", "1e400"}},
        // What is not JSON stays so.
        {R"([01e400])", std::nullopt},
        {R"([1e400)", std::nullopt},
        {R"([1e400e1])", std::nullopt},
        {R"([-e400])", std::nullopt},
    };
    for (const auto& c : cases) {
        auto document = jsonio::JsonDocument::parse(c.text);
        // Stops the test on a mismatch, so the expected value is dereferenced below only when
        // there is one.
        ASSERT_EQ(document.has_value(), c.read.has_value()) << c.text;
        if (document) {
            EXPECT_EQ(document->root().to_json(), *c.read) << c.text;
        }
    }
}

TEST(JsonDocument, ANumberBeyondADoubleIsNoString) {
    auto document = jsonio::JsonDocument::parse(R"(["1e400", -2.5E+999, "\u0000", 1e400])");
    ASSERT_TRUE(document);
    const auto elements = document->root().elements();
    ASSERT_EQ(elements.size(), 4u);
    using Kind = jsonio::JsonValue::Kind;
    EXPECT_EQ(elements[0].kind(), Kind::String);
    EXPECT_EQ(elements[1].kind(), Kind::HugeNumber);
    // The text is kept as written, with its capital E and plus sign.
    EXPECT_EQ(elements[1].string(), "-2.5E+999");
    EXPECT_EQ(elements[2].kind(), Kind::String);
    // Built by count, because a "\0" literal would convert to an empty string.
    EXPECT_EQ(elements[2].string(), std::string(1, '\0'));
    EXPECT_EQ(elements[3].kind(), Kind::HugeNumber);
    EXPECT_EQ(jsonio::invalid_type(elements[3], "a string"),
              "invalid type: number too large for a double, expected a string");
}

}  // namespace
