/*
 * Feeds tables of JSON texts through parse and jsonio::InputShape's decode, and compares what
 * comes out with an expected string. The show overloads flatten a decoded record into one line, so
 * a table row needs just an input and a text, or kFail where decoding must fail. The two sample
 * records describe their members in fields(), from which both the decoder and describe_record
 * work. The shapes built around a record, such as an optional one or one paired with an id, are
 * checked with the same helper.
 */
#include "json/decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json_reader.hpp"

namespace {

using jsonio::json;

// Inputs as the transport hands them over: read by the request reader's JSON reader.
json parse(const std::string& text) {
    jsonio::JsonReader reader(text);
    json value;
    // end_of_text runs only after a value was read, and it rejects anything left behind it. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value; after a failure the case goes on with whatever value holds.
    EXPECT_TRUE(reader.read_value(value) && reader.end_of_text()) << text;
    return value;
}

// Has one required member and five optional ones, each of a different kind, so a single record
// covers the decoder's rules for kinds.
struct SampleRecord {
    std::string name;
    std::optional<std::int32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<bool> flag;
    std::optional<std::vector<std::string>> tags;
    // Held as plain JSON, yet the decoder takes just an object here: an array or a string in its
    // place fails.
    std::optional<json> metadata;
    static constexpr std::string_view type_name = "SampleRecord";
    // The order of this tuple matters: the array form is read by position in it, and
    // describe_record lists the members in it. Moving an entry changes the meaning of the array
    // cases and the expected description.
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("name", &SampleRecord::name),
                               jsonio::field("limit", &SampleRecord::limit),
                               jsonio::field("page_size", &SampleRecord::page_size),
                               jsonio::field("flag", &SampleRecord::flag),
                               jsonio::field("tags", &SampleRecord::tags),
                               jsonio::field("metadata", &SampleRecord::metadata));
    }
};

// With no required member, an empty object decodes, which SampleRecord's would not.
struct UpdateRecord {
    std::optional<std::string> name;
    std::optional<std::int32_t> max_uses;
    static constexpr std::string_view type_name = "UpdateRecord";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("name", &UpdateRecord::name),
                               jsonio::field("max_uses", &UpdateRecord::max_uses));
    }
};

template <class T>
std::string show(const std::optional<T>& value) {
    // An absent value prints as a dash and an empty list as nothing, which is why the case with
    // "tags":[] expects two spaces in a row.
    if (!value) return "-";
    if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        std::string out;
        // Each item is followed by a semicolon, so ["a","b"] gives "a;b;" and the item count stays
        // visible.
        for (const auto& item : *value) out += item + ";";
        return out;
    } else if constexpr (std::is_same_v<T, json>) {
        // The dump puts members in name order, so an input with "k" before "a" is expected back
        // with "a" first.
        return value->dump();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return *value;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Needs its own branch ahead of the last one, since std::to_string would print a bool as 1
        // or 0.
        return *value ? "true" : "false";
    } else {
        return std::to_string(*value);
    }
}

std::string show(const SampleRecord& r) {
    // The name is not optional and prints bare, so an empty name leaves the line starting with a
    // space.
    return r.name + " " + show(r.limit) + " " + show(r.page_size) + " " + show(r.flag) + " " +
           show(r.tags) + " " + show(r.metadata);
}
std::string show(const UpdateRecord& r) {
    return show(r.name) + " " + show(r.max_uses);
}

struct DecodeCase {
    const char* input;
    std::optional<std::string> decoded;  // nullopt: a decoding failure
};

// Shape is named by the caller, while Show is deduced from the lambda that turns the decoded type
// into text.
template <class Shape, class Show>
void check_shape(const std::vector<DecodeCase>& cases, Show show_decoded) {
    for (const auto& c : cases) {
        auto decoded = jsonio::InputShape<Shape>::decode(parse(c.input));
        if (c.decoded) {
            // ASSERT leaves this function at once, so the dereference below is reached only with a
            // value; the rest of the table is then not run.
            ASSERT_TRUE(decoded) << c.input << ": " << decoded.error().reason;
            EXPECT_EQ(show_decoded(*decoded), *c.decoded) << c.input;
        } else {
            // gtest evaluates the streamed message only when the check fails, that is when decoded
            // holds a value, so the dereference never touches an empty result.
            EXPECT_FALSE(decoded) << c.input << " decoded as " << show_decoded(*decoded);
        }
    }
}

const auto kFail = std::nullopt;

TEST(DecodeRecord, ObjectMembersByExactNameWithExactKinds) {
    // The integer cases sit on both sides of each range: 2147483647 fits limit and 2147483648 does
    // not, 4294967295 fits page_size and 4294967296 does not. How a number is written counts too:
    // 20 passes, but 20.0, 2e1 and -0 fail. Null means absent for an optional member and is an
    // error for name. Unknown names are skipped whatever their value, and "Limit" is unknown
    // because case matters.
    check_shape<SampleRecord>(
        {
            {R"({"name":"x"})", "x - - - - -"},
            {R"({"name":""})", " - - - - -"},
            {R"({"name":"x","limit":-2147483648,"page_size":4294967295})",
             "x -2147483648 4294967295 - - -"},
            {R"({"name":"x","limit":2147483647,"page_size":0})", "x 2147483647 0 - - -"},
            {R"({"name":"x","limit":2147483648})", kFail},
            {R"({"name":"x","limit":-2147483649})", kFail},
            {R"({"name":"x","page_size":-1})", kFail},
            {R"({"name":"x","page_size":4294967296})", kFail},
            {R"({"name":"x","limit":20})", "x 20 - - - -"},
            {R"({"name":"x","limit":20.0})", kFail},
            {R"({"name":"x","limit":2e1})", kFail},
            {R"({"name":"x","limit":-0})", kFail},
            {R"({"name":"x","limit":"20"})", kFail},
            {R"({"name":"x","limit":true})", kFail},
            {R"({"name":"x","limit":null,"flag":null,"tags":null,"metadata":null})", "x - - - - -"},
            {R"({"name":"x","pageSize":"junk","Limit":[],"limit":5})", "x 5 - - - -"},
            {R"({"Name":"x"})", kFail},
            {R"({})", kFail},
            {R"({"name":null})", kFail},
            {R"({"name":5})", kFail},
            {R"({"name":"x","flag":true})", "x - - true - -"},
            {R"({"name":"x","flag":"true"})", kFail},
            {R"({"name":"x","flag":1})", kFail},
            {R"({"name":"x","tags":["a","b"]})", "x - - - a;b; -"},
            {R"({"name":"x","tags":[]})", "x - - -  -"},
            {R"({"name":"x","tags":["a",1]})", kFail},
            {R"({"name":"x","tags":"a"})", kFail},
            {R"({"name":"x","metadata":{"k":[1,{"z":null}],"a":2.5}})",
             R"(x - - - - {"a":2.5,"k":[1,{"z":null}]})"},
            {R"({"name":"x","metadata":[]})", kFail},
            {R"({"name":"x","metadata":"x"})", kFail},
        },
        [](const SampleRecord& r) { return show(r); });
}

TEST(DecodeRecord, ArrayOfEveryMemberInDeclaredOrder) {
    // The array form takes exactly six elements: five or seven fail, and ["x"] fails although the
    // other members are optional. An absent member is written as null in its place.
    check_shape<SampleRecord>(
        {
            {R"(["x",5,6,true,["t"],{}])", "x 5 6 true t; {}"},
            {R"(["x",null,null,null,null,null])", "x - - - - -"},
            {R"(["x",5,6,true,["t"]])", kFail},
            {R"(["x",5,6,true,["t"],{},null])", kFail},
            {R"(["x"])", kFail},
            {R"([])", kFail},
            {R"([5,null,null,null,null,null])", kFail},
            {R"(["x",5.5,null,null,null,null])", kFail},
            {"null", kFail},
            {R"("x")", kFail},
            {"5", kFail},
        },
        [](const SampleRecord& r) { return show(r); });
}

TEST(DecodeShape, NoInputAcceptsOnlyNull) {
    // Nothing is decoded, so the lambda returns an empty text; the cases test acceptance alone,
    // and an empty object does not count as no input.
    check_shape<jsonio::NoInput>({{"null", ""},
                                  {"{}", kFail},
                                  {"[]", kFail},
                                  {R"("")", kFail},
                                  {"0", kFail},
                                  {"false", kFail}},
                                 [](const jsonio::NoInput&) { return std::string(); });
}

TEST(DecodeShape, IdIsAnyString) {
    // The content is not checked: an empty string and one with slashes and dots come through
    // unchanged.
    check_shape<std::string>({{R"("")", ""},
                              {R"("L-1/../x")", "L-1/../x"},
                              {"null", kFail},
                              {"42", kFail},
                              {"true", kFail},
                              {"[]", kFail},
                              {"{}", kFail}},
                             [](const std::string& s) { return s; });
}

TEST(DecodeShape, OptionalListRecord) {
    // Only null stands for no record. An empty object is still read as a record and fails for want
    // of its name.
    check_shape<jsonio::OptionalRecord<SampleRecord>>(
        {{"null", "none"},
         {R"({"name":"x","limit":5})", "x 5 - - - -"},
         {"{}", kFail},
         {"5", kFail},
         {R"("x")", kFail}},
        [](const jsonio::OptionalRecord<SampleRecord>& r) {
            return r.value ? show(*r.value) : "none";
        });
}

TEST(DecodeShape, IdAndRecordIsAnArrayOfExactlyTwo) {
    // The second element may take either record form: {} and ["n",null] both decode. Null does not
    // stand for an empty record, and the record's own rules still hold, so 1.0 is refused for
    // max_uses.
    check_shape<jsonio::IdAndRecord<UpdateRecord>>(
        {{R"(["L",{}])", "L: - -"},
         {R"(["L",{"max_uses":3,"other":1}])", "L: - 3"},
         {R"(["",["n",null]])", ": n -"},
         {R"(["L"])", kFail},
         {R"(["L",{},{}])", kFail},
         {R"([1,{}])", kFail},
         {R"(["L",null])", kFail},
         {R"(["L",{"max_uses":1.0}])", kFail},
         {R"({"id":"L"})", kFail},
         {"null", kFail},
         {R"("L")", kFail}},
        [](const jsonio::IdAndRecord<UpdateRecord>& r) { return r.id + ": " + show(r.record); });
}

TEST(DecodeShape, IdPairIsTwoStrings) {
    // Both positions are tested with a number, so checking just one of them would not pass.
    check_shape<jsonio::IdPair>({{R"(["a","b"])", "a|b"},
                                 {R"(["a",1])", kFail},
                                 {R"([1,"b"])", kFail},
                                 {R"(["a"])", kFail},
                                 {R"(["a","b","c"])", kFail},
                                 {"{}", kFail},
                                 {"null", kFail}},
                                [](const jsonio::IdPair& p) { return p.first + "|" + p.second; });
}

TEST(DecodeShape, StringMapNeedsEveryValueAString) {
    // One value that is not a string refuses the whole map; the entry is not dropped.
    check_shape<jsonio::StringMap>({{R"({"account_id":"a","other":"b"})", "account_id=a;other=b;"},
                                    {"{}", ""},
                                    {R"({"account_id":"a","other":1})", kFail},
                                    {R"({"account_id":null})", kFail},
                                    {"[]", kFail},
                                    {"null", kFail}},
                                   [](const jsonio::StringMap& m) {
                                       std::string out;
                                       for (const auto& [k, v] : m) out += k + "=" + v + ";";
                                       return out;
                                   });
}

TEST(DecodeDescription, RecordMembersInDeclaredOrderWithTheirKinds) {
    auto d = jsonio::describe_record<SampleRecord>();
    EXPECT_EQ(d.name, "SampleRecord");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"name", "string"},         {"limit", "int32 | null"},   {"page_size", "uint32 | null"},
        {"flag", "boolean | null"}, {"tags", "string[] | null"}, {"metadata", "object | null"}};
    // Comparing whole vectors checks order and count along with the texts, so a new field in
    // SampleRecord needs an entry here.
    EXPECT_EQ(d.members, expected);
}

}  // namespace
