/*
 * Answers the pages' built-in commands from a map of closures and passes page events on to the
 * host's listeners. core_commands builds the map once; each entry checks its arguments, then acts
 * on a window, hands out a number or returns a fixed text. Argument faults come back as error
 * results rather than exceptions. emit_page_event stands apart from the map because its answer is
 * given through the reply object, which the listeners receive.
 */
#include "shell/core_commands.hpp"

#include <atomic>
#include <memory>

#include "json/json_reader.hpp"

namespace shell {
namespace {

// Absent, not a text and empty all give the same error. The type is tested before get_ref, which
// throws on any other type.
tl::expected<std::string, std::string> text_argument(const nlohmann::ordered_json& args,
                                                     const char* name) {
    const auto it = args.find(name);
    if (it == args.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return tl::make_unexpected(std::string("invalid arguments: \"") + name +
                                   "\" must be a non-empty text");
    }
    return it->get<std::string>();
}

// A window command: the window named by "label", or the caller's own window without one.
CoreCommand window_command(const CoreCommandEnv& env, void (WebWindow::*action)()) {
    // env and action are captured by value because the command outlives this call; the find_window
    // held in env must stay callable as long as the command map is in use.
    return [env, action](WebWindow& caller,
                         const nlohmann::ordered_json& args) -> core::CommandResult {
        WebWindow* target = &caller;
        // A label of null counts as absent, so the caller's own window is used.
        if (const auto label = args.find("label"); label != args.end() && !label->is_null()) {
            if (!label->is_string())
                return tl::make_unexpected("invalid arguments: \"label\" must be a text");
            target = env.find_window(label->get<std::string>());
            if (!target)
                return tl::make_unexpected("window not found: " + label->get<std::string>());
        }
        (target->*action)();
        // Null is the success answer; it says that the action was called, not that the window
        // changed.
        return nlohmann::json(nullptr);
    };
}

// The text is copied when the map is built, so a later change to the configuration does not show
// in the answer.
CoreCommand constant(std::string value) {
    return
        [value](WebWindow&, const nlohmann::ordered_json&) -> core::CommandResult { return value; };
}

/// What a listener gets for the payload: null when there is none.
jsonio::JsonText listener_payload(const std::optional<jsonio::JsonText>& payload) {
    if (!payload) return jsonio::JsonText("null");
    // Only a JSON string is opened. An object such as {"a":1} goes on unchanged, while the string
    // "{\"a\":1}" becomes the text {"a":1}.
    if (payload->text().empty() || payload->text().front() != '"') return *payload;
    // Walked as the message read it: the string is the one text that is new to the reader.
    jsonio::JsonReader reader(*payload);
    nlohmann::json text;
    // A string that cannot be read is handed on as it came, not dropped.
    if (!reader.read_value(text) || !text.is_string()) return *payload;
    return jsonio::JsonText(text.get<std::string>());
}

}  // namespace

void emit_page_event(GtkEventBridge& events, const CommandMessage& message,
                     const core::EventReply& reply) {
    // Checked before any listener runs: without a usable event name the reply is refused here and
    // nothing is dispatched.
    auto event = text_argument(message.args, "event");
    if (!event) {
        (void)reply.refuse(event.error());
        return;
    }
    events.dispatch(*event, listener_payload(message.payload), reply);
}

std::map<std::string, CoreCommand> core_commands(CoreCommandEnv env) {
    // Shared because std::function copies its closure and an atomic cannot be copied; all copies
    // of the command draw from this one counter.
    auto next_listener = std::make_shared<std::atomic<std::uint64_t>>(1);
    std::map<std::string, CoreCommand> commands;

    // Listeners live in the page bridge; the host hands out their numbers.
    commands["plugin:event|listen"] =
        [next_listener](WebWindow&, const nlohmann::ordered_json& args) -> core::CommandResult {
        if (auto event = text_argument(args, "event"); !event)
            return tl::make_unexpected(event.error());
        // fetch_add returns the value before the step, so the first listener gets 1 and the next
        // 2.
        return nlohmann::json(next_listener->fetch_add(1));
    };
    commands["plugin:event|unlisten"] =
        [](WebWindow&, const nlohmann::ordered_json& args) -> core::CommandResult {
        if (auto event = text_argument(args, "event"); !event)
            return tl::make_unexpected(event.error());
        // The host keeps no record of listeners, so there is nothing to remove here and any event
        // name is accepted.
        return nlohmann::json(nullptr);
    };
    commands["plugin:window|show"] = window_command(env, &WebWindow::show);
    commands["plugin:window|close"] = window_command(env, &WebWindow::close);
    commands["plugin:window|start_dragging"] = window_command(env, &WebWindow::start_dragging);
    commands["plugin:window|internal_toggle_maximize"] =
        window_command(env, &WebWindow::toggle_maximize);

    // config is read while the map is built, so it must be set before core_commands is called.
    commands["plugin:app|name"] = constant(env.config->product_name);
    commands["plugin:app|version"] = constant(env.config->version);
    commands["plugin:app|identifier"] = constant(env.config->identifier);
    return commands;
}

}  // namespace shell
