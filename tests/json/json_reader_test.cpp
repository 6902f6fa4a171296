/*
 * Checks jsonio::JsonReader both as a whole-value parser, with read_value followed by end_of_text,
 * and as a walker through an object, with begin_object, next_member and a read for the member's
 * value. Much of it pins down exact error texts with their line and column, counted from one in
 * bytes. The rest covers number edges, repeated names and values cut out of a larger text.
 */
#include "json/json_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct FaultCase {
    std::string text;
    std::string error;
};

// Faults the JSON library reports at another place than the reader (its lexer reads ahead) or
// not at all (a byte-order mark, a zero byte, a leading zero).
TEST(JsonReader, PlacesEachFaultAfterTheBytesThatShowIt) {
    // In "[1.5.3]" the second dot is byte 5, hence column 5. At the end of the text the column is
    // that of the last byte, 3 for "tru". A newline starts the count again, so 1e400 on the second
    // line ends at column 5. The case with a zero byte gives its length, as the literal would
    // otherwise end there.
    const FaultCase cases[] = {
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1.5.3]", "expected `,` or `]` at line 1 column 5"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {std::string("{} \0", 4), "trailing characters at line 1 column 4"},
        {"[-01]", "invalid number at line 1 column 4"},
        {"{\"a\":\n1e400}", "number out of range at line 2 column 5"},
        {R"("\ud83d")", "lone leading surrogate in hex escape at line 1 column 7"},
        {R"("\ud83d\)", "lone leading surrogate in hex escape at line 1 column 7"},
        {R"("\ud83d\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
        {R"("\ud83d\u00)", "EOF while parsing a string at line 1 column 11"},
        {R"("\ude00")", "lone trailing surrogate in hex escape at line 1 column 7"},
        {R"("\u12")", "invalid escape at line 1 column 6"},
        {"\"\xE0\x80\x80\"", "invalid UTF-8 at line 1 column 4"},  // overlong
        {"\"\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 4"},  // a surrogate
        {"\"\xE2(\x82\"", "invalid UTF-8 at line 1 column 3"},
        {"\"\xE2\x82", "invalid UTF-8 at line 1 column 3"},
    };
    for (const auto& c : cases) {
        jsonio::JsonReader reader(c.text);
        nlohmann::json value;
        // Either step may find the fault: for "{} " and a zero byte the object reads well and
        // end_of_text fails.
        EXPECT_FALSE(reader.read_value(value) && reader.end_of_text()) << c.error;
        ASSERT_TRUE(reader.failed()) << c.error;
        EXPECT_EQ(reader.error(), c.error);
    }
}

TEST(JsonReader, ReadsNumbersAtTheirEdges) {
    // The first number is too small for a double and becomes 0.0, -0 keeps its sign as a double,
    // and the third is 2^64, one more than 64 unsigned bits hold.
    jsonio::JsonReader reader("[0.5e-400, -0, 18446744073709551616]");
    nlohmann::json value;
    ASSERT_TRUE(reader.read_value(value) && reader.end_of_text()) << reader.error();
    EXPECT_EQ(value.dump(), "[0.0,-0.0,1.8446744073709552e+19]");
}

TEST(JsonReader, WalkReportsAFaultOnlyWhereItGetsTo) {
    // A name without its colon is not handed out; a fault after a member comes after it.
    jsonio::JsonReader missing_colon(R"({"a" 1})");
    ASSERT_TRUE(missing_colon.begin_object("a map"));
    // An empty result also marks the end of an object, so error() or end_of_text() has to tell the
    // two apart.
    EXPECT_EQ(missing_colon.next_member(), std::nullopt);
    EXPECT_EQ(missing_colon.error(), "expected `:` at line 1 column 6");

    jsonio::JsonReader late_fault(R"({"a":[1],"b":tx})");
    ASSERT_TRUE(late_fault.begin_object("a map"));
    EXPECT_EQ(late_fault.next_member(), "a");
    // Five bytes, {"a": with its colon, are consumed; reading [1] adds three and gives 8 below,
    // with the comma still unread.
    EXPECT_EQ(late_fault.position(), 5u);
    nlohmann::json first;
    ASSERT_TRUE(late_fault.read_value(first));
    EXPECT_EQ(late_fault.position(), 8u);
    EXPECT_EQ(late_fault.next_member(), "b");
    EXPECT_FALSE(late_fault.read_value(first));
    // Column 15 is the x, the first byte that cannot continue a word starting with t.
    EXPECT_EQ(late_fault.error(), "expected ident at line 1 column 15");
}

TEST(JsonReader, KeepsTheFirstRepeatedName) {
    jsonio::JsonReader reader(R"({"a":{"b":1,"b":2},"a":3,"c":4,"c":5})");
    nlohmann::json value;
    ASSERT_TRUE(reader.read_value(value) && reader.end_of_text());
    // The repeat of "b" comes first in the text, so it is the one reported, though its object is
    // then replaced. For the values the last one wins: "a" is 3 and "c" is 5.
    EXPECT_EQ(reader.repeated_member(), "b");
    EXPECT_EQ(value.dump(), R"({"a":3,"c":5})");
}

// A value read out of a text reads as if it were a text of its own: places, repetitions and the
// end are its own, so that readers of a page event's payload answer as they would for its text.
TEST(JsonReader, ValueReadOutOfATextReadsAsATextOfItsOwn) {
    const std::string value = "{\"b\":[1,\n2],\"c\":{\"d\":1,\"d\":2}}";
    // The outer text repeats "x" and puts "v" on its second line, so state carried over into the
    // inner reader would show in its repeats or places.
    jsonio::JsonReader outer("{\"x\":1,\"x\":2,\n \"v\": " + value + " }");
    ASSERT_TRUE(outer.begin_object("a map"));
    std::optional<jsonio::JsonText> inner;
    while (auto name = outer.next_member()) {
        if (*name == "v") {
            inner = outer.read_json_text();
        } else {
            // A member's value has to be consumed before the next name can be read; this reads it
            // and drops it.
            ASSERT_TRUE(outer.read_json_text());
        }
    }
    // The loop also ends on a fault, which end_of_text rules out here.
    ASSERT_TRUE(inner && outer.end_of_text()) << outer.error();
    EXPECT_EQ(inner->text(), value);

    jsonio::JsonReader read_out(*inner);
    jsonio::JsonReader alone(value);
    for (jsonio::JsonReader* reader : {&read_out, &alone}) {
        ASSERT_TRUE(reader->begin_object("a map"));
        EXPECT_EQ(reader->next_member(), "b");
        nlohmann::json b;
        ASSERT_TRUE(reader->read_value(b));
        // Counted from the start of the value: five bytes for {"b": and six for the array with its
        // newline.
        EXPECT_EQ(reader->position(), 11u);
        EXPECT_EQ(reader->next_member(), "c");
        nlohmann::json c;
        std::optional<std::string> repeated;
        // This overload also hands out the name repeated within the value just read.
        ASSERT_TRUE(reader->read_value(c, repeated));
        EXPECT_EQ(repeated, "d");
        EXPECT_EQ(reader->repeated_member(), "d");
        EXPECT_FALSE(reader->next_member());
        EXPECT_TRUE(reader->end_of_text());
        nlohmann::json past;
        EXPECT_FALSE(reader->read_value(past));
        // Column 21 is the value's own last brace; the outer text's blank and brace behind it are
        // not seen.
        EXPECT_EQ(reader->error(), "EOF while parsing a value at line 2 column 21");
    }
}

TEST(JsonReader, LibraryFaultQuotesNothing) {
    jsonio::JsonReader reader(R"({"nonce":"SECRET)");
    nlohmann::json value;
    EXPECT_FALSE(reader.read_value(value));
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(reader.library_error().rfind("[json.exception.parse_error.101] ", 0), 0u);
    // The JSON library's own messages quote what was last read, which here would be the unfinished
    // secret.
    EXPECT_EQ(reader.library_error().find("SECRET"), std::string::npos) << reader.library_error();
}

}  // namespace
