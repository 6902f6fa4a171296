/*
 * Checks the request envelope in both directions: api::read_request turns text into a call or a
 * refusal message, and api::write_response turns results and errors into exact bytes. Two tables
 * of named cases drive the parameterized tests, one for requests that read and one for refusals.
 * The tests after them cover the id of a request that does not read, a request taken out of a
 * larger message, the kinds of numbers and the written response. Many refused texts contain the
 * word SECRET, which makes a leak of payload text into a message visible.
 */
#include "api/wire.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/json_reader.hpp"

namespace {

using api::RpcCall;
using api::RpcRequestId;
using json = nlohmann::json;
using Method = RpcCall::Method;

// A request text and every part of the call it must produce. The name becomes part of the test's
// name, so it has to be unique in the table and made of letters, digits and underscores.
struct AcceptedCase {
    const char* name;
    std::string text;
    // Empty both when the member is absent and when it is null. Another version, such as "1.0", is
    // kept as it came and is not refused at this stage.
    std::optional<std::string> jsonrpc;
    // Holds an unsigned 32-bit number, a string or null. The form is kept: 42 and "42" are
    // different ids.
    RpcRequestId id;
    Method method;
    // Stays empty for subscriptionStop, which does not look at the path at all; its row passes the
    // number 5 there and still reads.
    std::string path;
    std::string input;  // compact JSON of the call's input
    // Null for queries and mutations. A subscription takes it from the first element of its input
    // pair, so ["sub",{"k":1}] gives the id "sub" and the input {"k":1}. For subscriptionStop the
    // input itself is the id, so 9 gives the id 9 and a null input.
    RpcRequestId subscription_id;
};

// Names the case in test output instead of its bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceptedRequest : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedRequest, ReadsAsTheCallItNames) {
    const AcceptedCase& c = GetParam();
    auto request = api::read_request(c.text);
    // Stops here on a refusal, because the checks below dereference the request.
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->jsonrpc, c.jsonrpc);
    EXPECT_EQ(request->id, c.id);
    EXPECT_EQ(request->call.method, c.method);
    EXPECT_EQ(request->call.path, c.path);
    // Compared as dumped text, which has no white space and sorts members by name:
    // {"b":1,"a":[...]} is expected as {"a":[...],"b":1}. An absent input and a null one both dump
    // as null.
    EXPECT_EQ(request->call.input.dump(), c.input);
    EXPECT_EQ(request->call.subscription_id, c.subscription_id);
}

INSTANTIATE_TEST_SUITE_P(
    Wire, AcceptedRequest,
    testing::Values(
        AcceptedCase{"QueryWithoutInputOrVersion",
                     R"({"id":7,"method":"query","params":{"path":"settings.get_accounts"}})",
                     std::nullopt,
                     {7u},
                     Method::Query,
                     "settings.get_accounts",
                     "null",
                     {}},
        AcceptedCase{"NullInputIsNoInput",
                     R"({"id":7,"method":"query","params":{"path":"a.b","input":null}})",
                     std::nullopt,
                     {7u},
                     Method::Query,
                     "a.b",
                     "null",
                     {}},
        AcceptedCase{"LargestNumericId",
                     R"({"id":4294967295,"method":"query","params":{"path":"p"}})",
                     std::nullopt,
                     {4294967295u},
                     Method::Query,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"DigitStringIdStaysString",
                     R"({"id":"42","method":"query","params":{"path":"p"}})",
                     std::nullopt,
                     {std::string("42")},
                     Method::Query,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"EmptyStringId",
                     R"({"id":"","method":"query","params":{"path":"p"}})",
                     std::nullopt,
                     {std::string()},
                     Method::Query,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"NullId",
                     R"({"id":null,"method":"query","params":{"path":"p"}})",
                     std::nullopt,
                     {nullptr},
                     Method::Query,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"VersionKept",
                     R"({"jsonrpc":"2.0","id":1,"method":"mutation","params":{"path":"p"}})",
                     std::string("2.0"),
                     {1u},
                     Method::Mutation,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"OtherVersionKeptForTheTransport",
                     R"({"jsonrpc":"1.0","id":1,"method":"mutation","params":{"path":"p"}})",
                     std::string("1.0"),
                     {1u},
                     Method::Mutation,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"NullVersionIsNoVersion",
                     R"({"jsonrpc":null,"id":1,"method":"query","params":{"path":"p"}})",
                     std::nullopt,
                     {1u},
                     Method::Query,
                     "p",
                     "null",
                     {}},
        AcceptedCase{"MethodAfterParamsAndOtherMembersIgnored",
                     " \n{\"params\":{\"x\":[1,{\"y\":2}],\"path\":\"license.get_license\","
                     "\"input\":\"L-1\","
                     "\"x\":false},\"extra\":{\"a\":1},\"extra\":true,\"id\":\"r\",\"method\":"
                     "\"query\"}\r\n\t",
                     std::nullopt,
                     {std::string("r")},
                     Method::Query,
                     "license.get_license",
                     R"("L-1")",
                     {}},
        AcceptedCase{
            "InputNameInTwoObjects",
            R"({"id":2,"method":"mutation","params":{"path":"p","input":{"b":1,"a":[{"b":2},{"b":3}]}}})",
            std::nullopt,
            {2u},
            Method::Mutation,
            "p",
            R"({"a":[{"b":2},{"b":3}],"b":1})",
            {}},
        AcceptedCase{
            "EscapesInStrings",
            R"({"id":"\u00e9\ud83d\ude00","method":"query","params":{"path":"a\"\\\/\b\f\n\r\t"}})",
            std::nullopt,
            {std::string("\xC3\xA9\xF0\x9F\x98\x80")},
            Method::Query,
            "a\"\\/\b\f\n\r\t",
            "null",
            {}},
        AcceptedCase{"RawUtf8InStrings",
                     "{\"id\":\"\xE2\x82\xAC\",\"method\":\"query\",\"params\":{\"path\":"
                     "\"\xF0\x9F\x98\x80\"}}",
                     std::nullopt,
                     {std::string("\xE2\x82\xAC")},
                     Method::Query,
                     "\xF0\x9F\x98\x80",
                     "null",
                     {}},
        AcceptedCase{
            "Subscription",
            R"({"id":3,"method":"subscription","params":{"path":"s","input":["sub",{"k":1}]}})",
            std::nullopt,
            {3u},
            Method::Subscription,
            "s",
            R"({"k":1})",
            {std::string("sub")}},
        AcceptedCase{"SubscriptionStopIgnoresPath",
                     R"({"id":4,"method":"subscriptionStop","params":{"path":5,"input":9}})",
                     std::nullopt,
                     {4u},
                     Method::SubscriptionStop,
                     "",
                     "null",
                     {9u}}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    // The entire message, position included. Lines and columns count from 1, and column 0 means
    // that nothing has been read on the line yet, as for an empty text or right after a line feed.
    std::string message;
};

// Has to stay in the namespace of RefusedCase, since GoogleTest finds it by argument-dependent
// lookup; otherwise the request texts would be printed in its place.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRequest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRequest, NamesReasonAndPositionOnly) {
    const RefusedCase& c = GetParam();
    auto request = api::read_request(c.text);
    // Must hold before error() is read, which has a meaning only for a refusal.
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error(), c.message);
    // Payload text can carry a token: no part of it may reach the message.
    EXPECT_EQ(request.error().find("SECRET"), std::string::npos);
}

// One wording for every id of the wrong kind, whether it is a request's id or the first element of
// a subscription's input. The value itself is not quoted in it.
constexpr const char* kBadId = "data did not match any variant of untagged enum RequestId";

// Takes the id as raw JSON text, so a string id must bring its own quotes. The id starts at column
// 7, after the six characters {"id":, which gives the columns in the table: -1 ends at 8 and
// 4294967296 at 16. The path holds SECRET so that a message quoting the request is caught.
std::string with_id(const std::string& id) {
    return R"({"id":)" + id + R"(,"method":"query","params":{"path":"SECRET"}})";
}

// Builds an input of depth arrays, one inside the other, within the two objects of the request
// itself. The first bracket stands at column 55, after 54 characters of opening text.
std::string nested(int depth) {
    return R"({"id":1,"method":"query","params":{"path":"p","input":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}}";
}

// The position depends on the fault. A value of the wrong kind is placed at its last character, a
// missing field at the brace that closes the object lacking it, and a duplicate at the colon after
// the second name: in {"id":1,"id":2 that colon is column 13. A repeated member such as name is
// named in the message, but "SECRET key" is not. Of the 200 brackets in the deepest case, the one
// at column 181 is the 127th, so the reader gives up long before the closing ones.
INSTANTIATE_TEST_SUITE_P(
    Wire, RefusedRequest,
    testing::Values(
        RefusedCase{"Empty", "", "EOF while parsing a value at line 1 column 0"},
        RefusedCase{"NotJson", "nonsense SECRET", "expected ident at line 1 column 2"},
        RefusedCase{"NotAnObject", R"(["SECRET"])",
                    "invalid type: sequence, expected a request object at line 1 column 10"},
        RefusedCase{"NegativeId", with_id("-1"), std::string(kBadId) + " at line 1 column 8"},
        RefusedCase{"IdAboveUnsigned32", with_id("4294967296"),
                    std::string(kBadId) + " at line 1 column 16"},
        RefusedCase{"FractionalId", with_id("1.5"), std::string(kBadId) + " at line 1 column 9"},
        RefusedCase{"ExponentId", with_id("1e2"), std::string(kBadId) + " at line 1 column 9"},
        RefusedCase{"NegativeZeroId", with_id("-0"), std::string(kBadId) + " at line 1 column 8"},
        RefusedCase{"BooleanId", with_id("true"), std::string(kBadId) + " at line 1 column 10"},
        RefusedCase{"ArrayId", with_id(R"(["SECRET"])"),
                    std::string(kBadId) + " at line 1 column 16"},
        RefusedCase{"IdOnSecondLine", "{\n  \"id\": true,\"method\":\"query\"}",
                    std::string(kBadId) + " at line 2 column 12"},
        RefusedCase{"MethodCase", R"({"id":1,"method":"Query","params":{"path":"p"}})",
                    "unknown variant, expected one of `query`, `mutation`, `subscription`, "
                    "`subscriptionStop` at line 1 column 24"},
        RefusedCase{"UnknownMethodNotQuoted", R"({"id":1,"method":"SECRET","params":{"path":"p"}})",
                    "unknown variant, expected one of `query`, `mutation`, `subscription`, "
                    "`subscriptionStop` at line 1 column 25"},
        RefusedCase{"MethodNotString", R"({"id":1,"method":7,"params":{"path":"p"}})",
                    "invalid type: integer, expected a method name at line 1 column 18"},
        RefusedCase{"VersionNotString",
                    R"({"jsonrpc":2,"id":1,"method":"query","params":{"path":"p"}})",
                    "invalid type: integer, expected a string or null at line 1 column 12"},
        RefusedCase{"ParamsArray", R"({"id":1,"method":"query","params":["SECRET"]})",
                    "invalid type: sequence, expected a params object at line 1 column 44"},
        RefusedCase{"ParamsScalar", R"({"id":1,"method":"query","params":"SECRET"})",
                    "invalid type: string, expected a params object at line 1 column 42"},
        RefusedCase{"QueryWithoutPath", R"({"id":1,"method":"query","params":{"input":"SECRET"}})",
                    "missing field `path` at line 1 column 52"},
        RefusedCase{"PathNotString", R"({"id":1,"method":"mutation","params":{"path":["SECRET"]}})",
                    "invalid type: sequence, expected a string at line 1 column 55"},
        RefusedCase{"MissingId", R"({"method":"query","params":{"path":"p"}})",
                    "missing field `id` at line 1 column 40"},
        RefusedCase{"MissingMethod", R"({"id":1,"params":{"path":"p"}})",
                    "missing field `method` at line 1 column 30"},
        RefusedCase{"MissingParams", R"({"id":1,"method":"query"})",
                    "missing field `params` at line 1 column 25"},
        RefusedCase{"SubscriptionInputOfOne",
                    R"({"id":1,"method":"subscription","params":{"path":"s","input":["SECRET"]}})",
                    "invalid length 1, expected a tuple of size 2 at line 1 column 71"},
        RefusedCase{"SubscriptionWithoutInput",
                    R"({"id":1,"method":"subscription","params":{"path":"s"}})",
                    "missing field `input` at line 1 column 53"},
        RefusedCase{"SubscriptionNullInput",
                    R"({"id":1,"method":"subscription","params":{"path":"s","input":null}})",
                    "invalid type: null, expected a tuple of size 2 at line 1 column 65"},
        RefusedCase{"SubscriptionBadId",
                    R"({"id":1,"method":"subscription","params":{"path":"s","input":[1.5,null]}})",
                    std::string(kBadId) + " at line 1 column 71"},
        RefusedCase{"SubscriptionStopWithoutInput",
                    R"({"id":1,"method":"subscriptionStop","params":{}})",
                    "missing field `input` at line 1 column 47"},
        RefusedCase{"DuplicateId", R"({"id":1,"id":2,"method":"query","params":{"path":"p"}})",
                    "duplicate field `id` at line 1 column 13"},
        RefusedCase{"DuplicateMethod",
                    R"({"method":"query","id":1,"method":"query","params":{"path":"p"}})",
                    "duplicate field `method` at line 1 column 34"},
        RefusedCase{
            "DuplicateVersion",
            R"({"jsonrpc":"2.0","jsonrpc":"2.0","id":1,"method":"query","params":{"path":"p"}})",
            "duplicate field `jsonrpc` at line 1 column 27"},
        RefusedCase{"DuplicateParams",
                    R"({"id":1,"method":"query","params":{"path":"p"},"params":{"path":"p"}})",
                    "duplicate field `params` at line 1 column 56"},
        RefusedCase{"DuplicatePath",
                    R"({"id":1,"method":"query","params":{"path":"p","path":"q"}})",
                    "duplicate field `path` at line 1 column 53"},
        RefusedCase{"DuplicateInput",
                    R"({"id":1,"method":"query","params":{"path":"p","input":1,"input":2}})",
                    "duplicate field `input` at line 1 column 64"},
        RefusedCase{
            "DuplicateInputMember",
            R"({"id":1,"method":"mutation","params":{"path":"p","input":{"name":"SECRET","token":"t","name":"b"}}})",
            "duplicate field `name` at line 1 column 97"},
        RefusedCase{
            "DuplicateNestedInputMember",
            R"({"id":1,"method":"mutation","params":{"path":"p","input":["i",{"metadata":{"k":1,"k":2}}]}})",
            "duplicate field `k` at line 1 column 89"},
        RefusedCase{
            "DuplicateInputNameOfPageText",
            R"({"id":1,"method":"mutation","params":{"path":"p","input":{"SECRET key":1,"SECRET key":2}}})",
            "duplicate field at line 1 column 88"},
        RefusedCase{
            "DuplicateSubscriptionInputMember",
            R"({"id":1,"method":"subscription","params":{"path":"s","input":["sub",{"x":1,"x":2}]}})",
            "duplicate field `x` at line 1 column 82"},
        RefusedCase{"TrailingText", R"({"id":1,"method":"query","params":{"path":"p"}} SECRET)",
                    "trailing characters at line 1 column 49"},
        RefusedCase{"SecondObject", R"({"id":1,"method":"query","params":{"path":"p"}}{})",
                    "trailing characters at line 1 column 48"},
        RefusedCase{"Unterminated", R"({"id":1,"method":"query","params":{"path":"SECRET)",
                    "EOF while parsing a string at line 1 column 49"},
        RefusedCase{"UnterminatedObject", R"({"id":1,"method":"query","params":{"path":"p"})",
                    "EOF while parsing an object at line 1 column 46"},
        RefusedCase{"MissingColon", R"({"id" 1})", "expected `:` at line 1 column 7"},
        RefusedCase{"KeyNotString", R"({"id":1,SECRET:2})",
                    "key must be a string at line 1 column 9"},
        RefusedCase{"TrailingComma", R"({"id":1,"method":"query","params":{"path":"p"},})",
                    "trailing comma at line 1 column 48"},
        RefusedCase{"MissingComma", R"({"id":1 "method":"query"})",
                    "expected `,` or `}` at line 1 column 9"},
        RefusedCase{"BadArray", R"({"id":1,"method":"query","params":{"path":"p","input":[1 2]}})",
                    "expected `,` or `]` at line 1 column 58"},
        RefusedCase{"InvalidEscape", R"({"id":"SECRET\q","method":"query","params":{"path":"p"}})",
                    "invalid escape at line 1 column 15"},
        RefusedCase{"LoneSurrogate",
                    R"({"id":"\ud83dSECRET","method":"query","params":{"path":"p"}})",
                    "lone leading surrogate in hex escape at line 1 column 13"},
        RefusedCase{"ControlCharacter", "{\"id\":\"SECRET\nx\"}",
                    "control character (\\u0000-\\u001F) found while parsing a string at line 2 "
                    "column 0"},
        RefusedCase{"InvalidUtf8", "{\"id\":\"SECRET\xC3(\"}", "invalid UTF-8 at line 1 column 15"},
        RefusedCase{"LeadingZero", with_id("012"), "invalid number at line 1 column 8"},
        RefusedCase{"HugeExponent",
                    R"({"id":1,"method":"query","params":{"path":"p","input":1e400}})",
                    "number out of range at line 1 column 59"},
        RefusedCase{"TooDeep", nested(200), "recursion limit exceeded at line 1 column 181"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

struct IdCase {
    const char* name;
    std::string text;
    // No value means that no id could be read, while an RpcRequestId holding null means that the
    // text has an id and it is null. The two must stay apart.
    std::optional<RpcRequestId> id;
};

// An unreadable request is answered under its id whenever the id itself reads: whatever breaks
// the request after it, or anywhere but before it.
TEST(WireReader, IdOfAnUnreadableRequestReadsWhereTheTextHoldsOne) {
    // What counts is whether the text parses up to the id. A path of 5 is a wrong kind but sound
    // JSON, so the id after it is still found; [1,} breaks the syntax, and 200 nested arrays
    // exceed the depth limit, so the id behind either is lost. With two ids the first one is
    // taken, although read_request refuses such a text as a duplicate.
    const IdCase cases[] = {
        {"AfterTheId", R"({"id":7,"method":"call","params":{"path":"p"}})", RpcRequestId{7u}},
        {"BrokenAfterTheId", R"({"id":"a","method":"query","params":{"path":)",
         RpcRequestId{std::string("a")}},
        {"IdLast", R"({"method":"query","params":{"path":5},"id":"late"})",
         RpcRequestId{std::string("late")}},
        {"NullId", R"({"id":null,"params":null})", RpcRequestId{}},
        {"FirstOfTwo", R"({"id":"a","id":"b","method":"query"})", RpcRequestId{std::string("a")}},
        {"FaultBeforeTheId", R"({"params":{"input":[1,}},"id":1})", std::nullopt},
        {"TooDeepBeforeTheId",
         R"({"params":)" + std::string(200, '[') + std::string(200, ']') + R"(,"id":1})",
         std::nullopt},
        {"NegativeId", with_id("-1"), std::nullopt},
        {"ObjectId", with_id(R"({"n":1})"), std::nullopt},
        {"NoId", R"({"method":"query"})", std::nullopt},
        {"NotAnObject", R"([{"id":1}])", std::nullopt},
        {"NotJson", "SECRET", std::nullopt},
    };
    // Compares optionals, so a row without an id fails if one is reported, and the other way
    // round.
    for (const auto& c : cases) EXPECT_EQ(api::readable_request_id(c.text), c.id) << c.name;
}

/// The payload of a page message as the message's reader hands it on, after a line of its own.
jsonio::JsonText payload_of_message(const std::string& payload) {
    // The line feed and the text before the payload shift it to the middle of the message's second
    // line. A position counted from the start of the message would therefore differ from one
    // counted from the payload.
    jsonio::JsonReader message(R"({"cmd":"plugin:event|emit","args":{"event":"e",)"
                               "\n" +
                               std::string(R"( "payload": )") + payload + "}}");
    std::optional<jsonio::JsonText> found;
    // The calls follow the order of the text, because the reader moves forward only: cmd has to be
    // passed over before args can be reached. The && keeps next_member from running when the step
    // before it failed.
    EXPECT_TRUE(message.begin_object("an object") && message.next_member() == "cmd");
    std::string_view skipped;
    EXPECT_TRUE(message.read_text(skipped) && message.next_member() == "args");
    EXPECT_TRUE(message.begin_object("an object"));
    // Ends when next_member returns no name, at the end of args or at a fault; the check after the
    // loop tells the two apart through the reader's state.
    while (auto name = message.next_member()) {
        if (*name == "payload") {
            // Takes the payload as JsonText and not as a plain view of the text, so that the
            // JsonText forms of read_request and readable_request_id are the ones under test.
            found = message.read_json_text();
        } else {
            EXPECT_TRUE(message.read_text(skipped));
        }
    }
    // After args, the outer object must have no further member and the message no further text.
    // This shows that taking the payload out left the reader exactly behind it.
    EXPECT_TRUE(found && message.next_member() == std::nullopt && message.end_of_text())
        << message.error();
    // If no payload was found, a failure has been recorded above already, and the text null lets
    // the caller go on without touching an empty optional.
    return found.value_or(jsonio::JsonText("null"));
}

// The request in a page message is read as the message read it, and answers as its text would on
// its own: every reason and place counted from the payload's first byte.
TEST(WireReader, PayloadOfAMessageReadsAsItsTextAlone) {
    // Sound requests stand beside texts that fail in different ways: a duplicate deep in the
    // input, a missing path, a bad id, an unknown method, and values that are not objects. Some
    // contain line feeds, so that line numbers are tested as well as columns.
    const std::string payloads[] = {
        R"({"id":1,"method":"query","params":{"path":"p","input":{"a":[1,2]}}})",
        "{\"id\":\"x\",\n\"method\":\"mutation\",\n\"params\":{\"path\":\"p\",\"input\":[\"i\",{}]}"
        "}",
        R"({"id":1,"method":"query","params":{"path":"p","input":{"a":1,"a":2}}})",
        "{\"id\":1,\"method\":\"query\",\n\"params\":{\"path\":\"p\",\"input\":{\"b\":{\"c\":1,"
        "\"c\":2}}}}",
        R"({"id":1,"id":2,"method":"query","params":{"path":"p"}})",
        R"({"id":1,"method":"query","params":{}})",
        R"({"id":1,"method":"subscription","params":{"path":"p","input":[1]}})",
        R"({"id":-1,"method":"query","params":{"path":"SECRET"}})",
        R"({"method":"call","id":5})",
        R"(["SECRET"])",
        R"("SECRET")",
        "7",
    };
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(payload);
        const jsonio::JsonText read_out = payload_of_message(payload);
        // The text must come out byte for byte, with its own line feeds, since positions are
        // counted in it.
        EXPECT_EQ(read_out.text(), payload);
        const auto request = api::read_request(read_out);
        const auto alone = api::read_request(payload);
        // Both ways must agree on success or refusal before either branch is taken; otherwise the
        // branch would read a value or an error that one of them does not have.
        ASSERT_EQ(request.has_value(), alone.has_value());
        if (request) {
            EXPECT_EQ(request->id, alone->id);
            EXPECT_EQ(request->call.path, alone->call.path);
            EXPECT_EQ(request->call.input, alone->call.input);
        } else {
            EXPECT_EQ(request.error(), alone.error());
            // The id for answering a refused request must not depend on the way the text arrived
            // either.
            EXPECT_EQ(api::readable_request_id(read_out), api::readable_request_id(payload));
        }
    }
}

TEST(WireReader, NestingWithinTheLimitReads) {
    // With the two objects of the request this is 102 levels deep. Together with the refusal of
    // nested(200) it holds the limit between the two depths.
    auto request = api::read_request(nested(100));
    ASSERT_TRUE(request) << request.error();
}

struct NumberCase {
    const char* text;
    // Checked apart from the written text, since nlohmann::json treats 20 and 20.0 as equal when
    // values are compared.
    json::value_t type;
    std::string written;
};

TEST(WireReader, NumbersKeepTheirKind) {
    // A fraction or an exponent makes a float even when the value is whole, so 2e1 is written as
    // 20.0. Whole numbers stay integers as far as 64 bits reach: 18446744073709551615 is the
    // largest unsigned value, and one more turns into a float. -0 becomes a float because an
    // integer has no negative zero. 1e-400 is too small for a double and reads as 0.0, whereas
    // 1e400 is refused in the table of refused requests.
    const NumberCase cases[] = {
        {"20", json::value_t::number_unsigned, "20"},
        {"-5", json::value_t::number_integer, "-5"},
        {"20.0", json::value_t::number_float, "20.0"},
        {"2e1", json::value_t::number_float, "20.0"},
        {"2E+1", json::value_t::number_float, "20.0"},
        {"-0", json::value_t::number_float, "-0.0"},
        {"1e-400", json::value_t::number_float, "0.0"},
        {"18446744073709551615", json::value_t::number_unsigned, "18446744073709551615"},
        {"18446744073709551616", json::value_t::number_float, "1.8446744073709552e+19"},
        {"-9223372036854775808", json::value_t::number_integer, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        jsonio::JsonReader reader(c.text);
        json value;
        // read_value stops after one value, so end_of_text is needed to show that the whole number
        // was taken and not just the 2 of 2e1.
        ASSERT_TRUE(reader.read_value(value) && reader.end_of_text()) << c.text;
        EXPECT_EQ(value.type(), c.type) << c.text;
        EXPECT_EQ(value.dump(), c.written) << c.text;
    }
}

TEST(WireWriter, ResponseIdComesBackInTheFormItWasRead) {
    // Raw JSON texts, with quotes where the id is a string, so that 42 and "42" go in as different
    // ids and have to come out different.
    const char* ids[] = {"42", R"("42")", "null", "4294967295", R"("")", R"("\u00e9")"};
    for (const char* id : ids) {
        auto request = api::read_request(std::string(R"({"id":)") + id +
                                         R"(,"method":"query","params":{"path":"p"}})");
        ASSERT_TRUE(request) << request.error();
        std::string written = api::write_response({request->id, json(nullptr)});
        EXPECT_EQ(written, R"({"jsonrpc":"2.0","id":)" + json::parse(id).dump() +
                               R"(,"result":{"type":"response","data":null}})");
    }
}

TEST(WireWriter, ErrorBodyKeepsItsOrderWithoutWhiteSpace) {
    // The third field, the cause, must not reach the client: data is null in the expected text.
    // The quotes and the line feed in the message have to be escaped again on the way out.
    api::RpcError error{api::RpcErrorCode::NotFound, "Failed to fetch product: \"x\"\n", "cause"};
    std::string written = api::write_response(
        {RpcRequestId{std::string("id-1")}, api::RpcErrorBody::from_error(error)});
    // The order is code, message, data. This is not alphabetical, unlike the members of a result
    // in the next test.
    EXPECT_EQ(written,
              R"({"jsonrpc":"2.0","id":"id-1","result":{"type":"error","data":{"code":404,)"
              R"("message":"Failed to fetch product: \"x\"\n","data":null}}})");
}

TEST(WireWriter, ResultObjectsAreOrderedByMemberName) {
    json settings_response;
    settings_response["success"] = true;
    settings_response["message"] = "Account added";
    // The names sort by byte value, so the capital B comes before b, and the rule holds at each
    // depth: inside the array, y and x change places, and in message, "message" comes before
    // "success".
    json data = {{"b", {{"z", 1}, {"a", 2}}},
                 {"B", json::array({{{"y", 1}, {"x", 2}}})},
                 {"message", settings_response}};
    EXPECT_EQ(
        api::write_response({RpcRequestId{1u}, data}),
        R"({"jsonrpc":"2.0","id":1,"result":{"type":"response","data":)"
        R"({"B":[{"x":2,"y":1}],"b":{"a":2,"z":1},"message":{"message":"Account added","success":true}}}})");
}

TEST(WireWriter, TextThatIsNotUtf8) {
    // In a result it cannot be written (the transport answers 500); in an error it is replaced.
    EXPECT_THROW(api::write_response({RpcRequestId{1u}, json(std::string("a\xFF"))}),
                 json::type_error);
    // A message may carry bytes from elsewhere, and an error that could not be written would leave
    // the request without its answer. The single byte FF is therefore written as U+FFFD, which is
    // the three bytes EF BF BD.
    api::RpcError error{api::RpcErrorCode::BadRequest, std::string("bad \xFF"), {}};
    EXPECT_EQ(api::write_response({RpcRequestId{1u}, api::RpcErrorBody::from_error(error)}),
              "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"type\":\"error\",\"data\":{\"code\":400,"
              "\"message\":\"bad \xEF\xBF\xBD\",\"data\":null}}}");
}

TEST(WireWriter, ErrorCodesTravelAsTheirNumbers) {
    // These numbers are what the page receives, so a change to one of them changes the interface,
    // even if the code here still compiles.
    const std::pair<api::RpcErrorCode, int> codes[] = {
        {api::RpcErrorCode::BadRequest, 400},
        {api::RpcErrorCode::Unauthorized, 401},
        {api::RpcErrorCode::Forbidden, 403},
        {api::RpcErrorCode::NotFound, 404},
        {api::RpcErrorCode::RequestTimeout, 408},
        {api::RpcErrorCode::Conflict, 409},
        {api::RpcErrorCode::PreconditionFailed, 412},
        {api::RpcErrorCode::PayloadTooLarge, 413},
        {api::RpcErrorCode::MethodNotAllowed, 405},
        {api::RpcErrorCode::ClientClosedRequest, 499},
        {api::RpcErrorCode::InternalServerError, 500},
    };
    for (auto [code, number] : codes) {
        // The cause is passed in to show that the body is built from an error that has one; the
        // code and the message must come through unchanged.
        auto body = api::RpcErrorBody::from_error({code, "m", "dropped"});
        EXPECT_EQ(body.code, number);
        EXPECT_EQ(body.message, "m");
    }
}

}  // namespace
