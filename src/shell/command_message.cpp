#include "shell/command_message.hpp"

#include "json/json_reader.hpp"

namespace shell {

tl::expected<CommandMessage, std::string> parse_command_message(std::string_view text) {
    // The depth-limited reader of the procedure channel: every later copy and dump of the
    // arguments recurses once per level.
    api::JsonReader reader(text);
    nlohmann::ordered_json message;
    const bool read = reader.read_value(message) && reader.end_of_text();
    if (!read && reader.too_deep()) {
        return tl::make_unexpected("invalid command message: nested deeper than " +
                                   std::to_string(api::JsonReader::kMaxDepth) + " levels");
    }
    if (!read || !message.is_object()) {
        return tl::make_unexpected("invalid command message: not a JSON object");
    }
    const auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) {
        return tl::make_unexpected("invalid command message: \"cmd\" must be a string");
    }
    CommandMessage parsed;
    parsed.command = cmd->get<std::string>();
    if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
        if (!args->is_object()) {
            return tl::make_unexpected("invalid command message: \"args\" must be an object");
        }
        parsed.args = *args;
    }
    return parsed;
}

std::string encode_command_reply(const CommandResult& result) {
    nlohmann::json reply = nlohmann::json::object();
    if (result) {
        reply["ok"] = *result;
    } else {
        reply["error"] = result.error();
    }
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace shell
