#pragma once
// The JSON text that the page bridge posts for a command, and the JSON text it gets back.
// Thread: any.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "core/event_bridge.hpp"
#include "core/plugin.hpp"
#include "json/json_reader.hpp"

namespace shell {

/// The largest page message read. The largest real one, a create or an update carrying its
/// metadata, holds a few kilobytes; a mebibyte is hundreds of times that and is read in a few
/// milliseconds, so that no message can hold the host for long.
inline constexpr std::size_t kLargestCommandMessage = std::size_t{1} << 20;

struct CommandMessage {
    std::string command;
    /// Member order kept as the page wrote it; every member but "payload".
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    /// The "payload" member exactly as the page wrote it, as the message was read: an event's
    /// payload goes to its listeners, which read it without parsing it again, so it is never
    /// built into a value here. Nothing when absent.
    std::optional<jsonio::JsonText> payload;
};

/// Reads {"cmd": text, "args": object (optional, null meaning none)}; anything else fails with a
/// text that names what is wrong and where, a message longer than kLargestCommandMessage or
/// nested deeper than the procedure reader allows too. Linear in the message's length.
tl::expected<CommandMessage, std::string> parse_command_message(std::string_view text);

/// {"ok": value} for an answer, {"error": text} for a failure.
std::string encode_command_reply(const core::CommandResult& result);

/// The reply to an emitted event: {"ok": null}, with "answer": {"event", "payload"} when a
/// listener answered (the payload spliced in as the JSON text it is), or {"error": reason}.
std::string encode_event_reply(const core::EventOutcome& outcome);

}  // namespace shell
