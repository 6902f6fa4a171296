#pragma once
// The JSON text that the page bridge posts for a command, and the JSON text it gets back.
// Thread: any.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "shell/plugin.hpp"

namespace shell {

struct CommandMessage {
    std::string command;
    /// Member order kept as the page wrote it, so payloads reach listeners unchanged.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

/// Reads {"cmd": text, "args": object (optional, null meaning none)}; anything else fails with a
/// text that names what is wrong, a message nested deeper than the procedure reader allows too.
tl::expected<CommandMessage, std::string> parse_command_message(std::string_view text);

/// {"ok": value} for an answer, {"error": text} for a failure.
std::string encode_command_reply(const CommandResult& result);

}  // namespace shell
