/*
 * Translates between the page's JSON text and the host's command types. Parsing makes a single
 * pass with a depth-limited reader, filling the message member by member and checking the command
 * name only once the whole text has been read. Replies are built in the other direction, with
 * event replies falling back on the command form unless a listener answered. Every parse failure
 * is returned as text with a common prefix.
 */
#include "shell/command_message.hpp"

#include "json/json_reader.hpp"

namespace shell {
namespace {

using Failure = tl::unexpected<std::string>;

Failure invalid(std::string_view what) {
    return Failure("invalid command message: " + std::string(what));
}

/// The reader's own account once the message has shown itself an object: where it breaks.
Failure unreadable(const jsonio::JsonReader& reader) {
    if (reader.too_deep()) {
        return invalid("nested deeper than " + std::to_string(jsonio::JsonReader::kMaxDepth) +
                       " levels");
    }
    return invalid(reader.error());
}

// Fills args and payload from the value at the reader's position. Both are cleared first, so a
// second "args" member replaces the first entirely, and a later null leaves no arguments behind.
tl::expected<void, std::string> read_args(jsonio::JsonReader& reader, CommandMessage& message) {
    message.args = nlohmann::ordered_json::object();
    message.payload.reset();
    if (reader.at_null()) {
        std::string_view null;
        return reader.read_text(null) ? tl::expected<void, std::string>() : unreadable(reader);
    }
    if (!reader.at_object()) {
        nlohmann::ordered_json other;
        // The unwanted value is still read through, so that broken JSON inside it is reported as
        // such before its type is.
        if (!reader.read_value(other)) return unreadable(reader);
        return invalid("\"args\" must be an object");
    }
    if (!reader.begin_object("an object")) return unreadable(reader);
    jsonio::ObjectBuilder<nlohmann::ordered_json> args(message.args);
    while (auto name = reader.next_member()) {
        if (*name == "payload") {
            // Kept as raw text and left out of args, so code looking for the payload must use
            // message.payload.
            message.payload = reader.read_json_text();
            if (!message.payload) return unreadable(reader);
        } else if (!reader.read_value(args.slot(std::move(*name)))) {
            return unreadable(reader);
        }
    }
    // The loop also ends when the reader fails, so running out of members does not by itself mean
    // the object closed properly.
    if (reader.failed()) return unreadable(reader);
    return {};
}

}  // namespace

tl::expected<CommandMessage, std::string> parse_command_message(std::string_view text) {
    // Checked before any parsing, so an oversized message costs no more than its length test.
    // Exactly 1048576 bytes is still accepted.
    if (text.size() > kLargestCommandMessage) {
        return invalid(std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kLargestCommandMessage) + " a page message may hold");
    }
    // The depth-limited reader of the procedure channel: every later copy and dump of the
    // arguments recurses once per level.
    jsonio::JsonReader reader(text);
    if (!reader.begin_object("an object")) {
        return reader.too_deep() ? unreadable(reader) : invalid("not a JSON object");
    }
    CommandMessage message;
    std::optional<nlohmann::ordered_json> cmd;
    while (auto name = reader.next_member()) {
        // A member named twice keeps its later value.
        if (*name == "cmd") {
            // emplace discards an earlier value, whatever its type: {"cmd":1,"cmd":"a"} is
            // accepted as "a", because the string test waits until after the loop.
            if (!reader.read_value(cmd.emplace())) return unreadable(reader);
        } else if (*name == "args") {
            if (auto read = read_args(reader, message); !read) return tl::unexpected(read.error());
        } else if (std::string_view ignored; !reader.read_text(ignored)) {
            return unreadable(reader);
        }
    }
    // Text after the closing brace makes the message invalid too.
    if (reader.failed() || !reader.end_of_text()) return unreadable(reader);
    if (!cmd || !cmd->is_string()) return invalid("\"cmd\" must be a string");
    message.command = cmd->get<std::string>();
    return message;
}

std::string encode_command_reply(const core::CommandResult& result) {
    nlohmann::json reply = nlohmann::json::object();
    if (result) {
        reply["ok"] = *result;
    } else {
        reply["error"] = result.error();
    }
    // The replace handler substitutes U+FFFD for invalid UTF-8; the default handler would throw on
    // it.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The outcome has three states: a failure, success without an answer, and success with one. The
// first two reuse the command reply, giving {"error": reason} and {"ok":null}.
std::string encode_event_reply(const core::EventOutcome& outcome) {
    if (!outcome) return encode_command_reply(tl::make_unexpected(outcome.error()));
    if (!*outcome) return encode_command_reply(nlohmann::json(nullptr));
    const core::EventAnswer& answer = **outcome;
    // The event name is dumped to gain quotes and escapes, but the payload is inserted unchecked
    // and must already be valid JSON. Event "saved" with payload [1] gives
    // {"ok":null,"answer":{"event":"saved","payload":[1]}}.
    return R"({"ok":null,"answer":{"event":)" +
           nlohmann::json(answer.event)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           R"(,"payload":)" + answer.payload_json + "}}";
}

}  // namespace shell
