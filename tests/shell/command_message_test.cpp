#include "shell/command_message.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CommandMessage, ReadsCommandAndArgumentsKeepingMemberOrder) {
    const auto message = shell::parse_command_message(
        R"({"cmd":"plugin:event|emit","args":{"event":"e","payload":{"z":1,"a":[2,{"y":0,"b":1}]}}})");
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(message->command, "plugin:event|emit");
    EXPECT_EQ(message->args["payload"].dump(), R"({"z":1,"a":[2,{"y":0,"b":1}]})");
}

TEST(CommandMessage, MissingOrNullArgumentsAreAnEmptyObject) {
    for (const char* text :
         {R"({"cmd":"plugin:window|show"})", R"({"cmd":"plugin:window|show","args":null})"}) {
        const auto message = shell::parse_command_message(text);
        ASSERT_TRUE(message) << text;
        EXPECT_TRUE(message->args.is_object() && message->args.empty()) << text;
    }
}

TEST(CommandMessage, RefusesMalformedMessages) {
    struct Case {
        const char* text;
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
         }) {
        const auto message = shell::parse_command_message(c.text);
        ASSERT_FALSE(message) << c.text;
        EXPECT_EQ(message.error(), c.error) << c.text;
    }
}

/// A command message whose "args" hold `depth` levels in all, the message itself counted.
std::string nested_message(std::size_t depth) {
    const std::size_t arrays = depth - 2;
    return R"({"cmd":"plugin:event|emit","args":{"event":"e","payload":)" +
           std::string(arrays, '[') + std::string(arrays, ']') + "}}";
}

TEST(CommandMessage, NestingIsLimitedAsInTheProcedureReader) {
    const auto at_limit = shell::parse_command_message(nested_message(128));
    ASSERT_TRUE(at_limit) << at_limit.error();
    EXPECT_EQ(at_limit->args["payload"].dump(), std::string(126, '[') + std::string(126, ']'));

    const std::string too_deep = "invalid command message: nested deeper than 128 levels";
    for (const std::string& text :
         {nested_message(129), nested_message(100000), std::string(100000, '[')}) {
        const auto message = shell::parse_command_message(text);
        ASSERT_FALSE(message) << text.size();
        EXPECT_EQ(message.error(), too_deep) << text.size();
    }
}

TEST(CommandMessage, RepliesCarryTheValueOrTheErrorText) {
    EXPECT_EQ(shell::encode_command_reply(nlohmann::json{{"b", 1}, {"a", nullptr}}),
              R"({"ok":{"a":null,"b":1}})");
    EXPECT_EQ(shell::encode_command_reply(nlohmann::json(nullptr)), R"({"ok":null})");
    EXPECT_EQ(shell::encode_command_reply(
                  tl::make_unexpected(std::string("Command x not allowed by ACL"))),
              R"({"error":"Command x not allowed by ACL"})");
}

}  // namespace
