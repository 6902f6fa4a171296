/*
 * Checks both directions of the page's command channel: parsing a JSON message into a command, its
 * arguments and a payload, and encoding replies. The payload is held apart from the other
 * arguments as its original text, so the tests compare it character by character. Refusals are
 * compared by their full error text, including position, size and nesting depth.
 */
#include "shell/command_message.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Copies the payload text into an optional, so that an absent payload and its text can be compared
// in one expectation.
std::optional<std::string> payload_text(const shell::CommandMessage& message) {
    if (!message.payload) return std::nullopt;
    return std::string(message.payload->text());
}

TEST(CommandMessage, ReadsCommandAndArgumentsKeepingMemberOrder) {
    const auto message = shell::parse_command_message(
        R"({"cmd":"plugin:event|emit","args":{"z":{"y":0,"b":1},"event":"e","payload": )"
        R"({"z":1,"a":[2,{"y":0, "b":1}]} ,"z":[3],"a":true}})");
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(message->command, "plugin:event|emit");
    // A name given twice keeps its first place and its later value.
    EXPECT_EQ(message->args.dump(), R"({"z":[3],"event":"e","a":true})");
    // The blank inside the payload survives, while the blanks around it, after the colon and
    // before the comma, are not part of it.
    EXPECT_EQ(payload_text(*message), R"({"z":1,"a":[2,{"y":0, "b":1}]})");
}

TEST(CommandMessage, MissingOrNullArgumentsAreAnEmptyObject) {
    for (const char* text :
         {R"({"cmd":"plugin:window|show"})", R"({"cmd":"plugin:window|show","args":null})"}) {
        const auto message = shell::parse_command_message(text);
        ASSERT_TRUE(message) << text;
        EXPECT_TRUE(message->args.is_object() && message->args.empty()) << text;
        EXPECT_FALSE(message->payload) << text;
    }
}

// Text that is not an object gets one common error, while faults inside an object carry a
// position. In the "tru" case, column 27 is the closing brace, where the literal stops matching.
// The number 1e400 exceeds the range of a double and is refused although it lies in the payload,
// so the payload is validated even though it is kept as text. The last case is valid JSON of 21
// bytes followed by 1048576 blanks, 1048597 in all, so only the size limit can refuse it.
TEST(CommandMessage, RefusesMalformedMessages) {
    struct Case {
        std::string text;
        const char* error;
    };
    for (const auto& c : {
             Case{"", "invalid command message: not a JSON object"},
             Case{"not json", "invalid command message: not a JSON object"},
             Case{"[1]", "invalid command message: not a JSON object"},
             Case{R"({"args":{}})", "invalid command message: \"cmd\" must be a string"},
             Case{R"({"cmd":7})", "invalid command message: \"cmd\" must be a string"},
             Case{R"({"cmd":"x","args":[1]})",
                  "invalid command message: \"args\" must be an object"},
             Case{R"({"cmd":"x","args":"text"})",
                  "invalid command message: \"args\" must be an object"},
             // Inside an object, the fault is named where it is.
             Case{R"({"cmd":"plugin:event|emit","args":{"event":"e","payload":{"limit":1e400}}})",
                  "invalid command message: number out of range at line 1 column 71"},
             Case{R"({"cmd":"x","args":{"a":tru}})",
                  "invalid command message: expected ident at line 1 column 27"},
             Case{R"({"cmd":"x"} {})",
                  "invalid command message: trailing characters at line 1 column 13"},
             Case{R"({"cmd":"x","args":{}})" + std::string(shell::kLargestCommandMessage, ' '),
                  "invalid command message: 1048597 bytes, more than the 1048576 a page message "
                  "may hold"},
         }) {
        const auto message = shell::parse_command_message(c.text);
        ASSERT_FALSE(message) << c.error;
        EXPECT_EQ(message.error(), c.error);
    }
}

/// A command message whose "args" hold `depth` levels in all, the message itself counted.
std::string nested_message(std::size_t depth) {
    // The message object and "args" take up two levels, so depth must be at least 2, as the
    // unsigned subtraction would wrap below that. A depth of 128 gives 126 arrays.
    const std::size_t arrays = depth - 2;
    return R"({"cmd":"plugin:event|emit","args":{"event":"e","payload":)" +
           std::string(arrays, '[') + std::string(arrays, ']') + "}}";
}

// 128 levels pass and 129 do not. The bare run of 100000 brackets is neither closed nor an object,
// yet the expected error is the one for depth, so nesting is judged before those faults.
TEST(CommandMessage, NestingIsLimitedAsInTheProcedureReader) {
    const auto at_limit = shell::parse_command_message(nested_message(128));
    ASSERT_TRUE(at_limit) << at_limit.error();
    EXPECT_EQ(payload_text(*at_limit), std::string(126, '[') + std::string(126, ']'));

    const std::string too_deep = "invalid command message: nested deeper than 128 levels";
    for (const std::string& text :
         {nested_message(129), nested_message(100000), std::string(100000, '[')}) {
        const auto message = shell::parse_command_message(text);
        // Prints the length instead of the text, which may hold 200000 brackets.
        ASSERT_FALSE(message) << text.size();
        EXPECT_EQ(message.error(), too_deep) << text.size();
    }
}

TEST(CommandMessage, RepliesCarryTheValueOrTheErrorText) {
    // nlohmann::json sorts its members by name, so "a" comes out before "b" whatever the order
    // given here.
    EXPECT_EQ(shell::encode_command_reply(nlohmann::json{{"b", 1}, {"a", nullptr}}),
              R"({"ok":{"a":null,"b":1}})");
    // Parentheses are needed, since braces could build an array holding one null. A null value
    // still counts as success.
    EXPECT_EQ(shell::encode_command_reply(nlohmann::json(nullptr)), R"({"ok":null})");
    EXPECT_EQ(shell::encode_command_reply(
                  tl::make_unexpected(std::string("Command x not allowed by ACL"))),
              R"({"error":"Command x not allowed by ACL"})");
}

TEST(CommandMessage, EventRepliesCarryTheAnswerAsItsText) {
    EXPECT_EQ(shell::encode_event_reply(std::nullopt), R"({"ok":null})");
    // The payload keeps "b" before "a", unlike the sorted members of an ordinary reply. Without an
    // answer, the reply has no "answer" member at all.
    EXPECT_EQ(shell::encode_event_reply(core::EventAnswer{"done", R"({"b":1,"a":[]})"}),
              R"({"ok":null,"answer":{"event":"done","payload":{"b":1,"a":[]}}})");
    EXPECT_EQ(shell::encode_event_reply(tl::make_unexpected(std::string("cannot read it"))),
              R"({"error":"cannot read it"})");
}

}  // namespace
