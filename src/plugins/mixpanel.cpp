/*
 * Sends the page's analytics events to the tracking service. The "track" command checks the event
 * name, replies at once and leaves the request to a spawned task, where Client::send adds the
 * common properties and posts the event. Delivery failures therefore reach the log but not the
 * page. Without a token there is no client, and the command still succeeds while sending nothing.
 */
#include "plugins/mixpanel.hpp"

#include <chrono>
#include <memory>
#include <random>

#include "build_settings.hpp"
#include "core/task_runtime.hpp"
#include "http/exchange.hpp"
#include "logging/log.hpp"
#include "text/unicode.hpp"

namespace plugins::mixpanel {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::plugins::mixpanel";

/// The service drops repeated events with the same $insert_id, so a retried send counts once.
std::string insert_id() {
    // One generator per thread, so concurrent sends need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Each digit takes the low four bits of a fresh draw, 128 bits in all.
    for (int i = 0; i < 32; ++i) id += kHex[random() & 0xF];
    return id;
}

}  // namespace

Client::Client(std::string base_url, std::string token) : m_token(std::move(token)) {
    while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
    // The trailing slashes are gone by now, so a base ending in "//" still gives a single slash
    // before "track".
    m_track_url = base_url + "/track?ip=1&verbose=0";
}

void Client::send(const std::string& event_name, const nlohmann::json& properties) const {
    // Anything but an object, null included, is replaced by an empty object, because the keys
    // below can only be set on one.
    nlohmann::json props = properties.is_object() ? properties : nlohmann::json::object();
    // Set after the page's properties are copied, so token, time and $insert_id replace values the
    // page sent under those names.
    props["token"] = m_token;
    props["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    props["$insert_id"] = insert_id();
    nlohmann::json batch = nlohmann::json::array({{{"event", event_name}, {"properties", props}}});

    // The body is an array holding this one event. With the replace handler, invalid UTF-8 in a
    // text becomes the replacement character; the default handler would throw.
    auto response = http::exchange(http::Request{
        .method = "POST",
        .url = m_track_url,
        .headers = {{"Accept", "text/plain"}, {"Content-Type", "application/json"}},
        .body = batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    if (!response) {
        logging::warn(kLogTarget, "Failed to send analytics event: " + response.error().text);
    } else if (response->status < 200 || response->status > 299) {
        logging::warn(kLogTarget, "Analytics service refused an event with status " +
                                      std::to_string(response->status));
    }
}

std::optional<Client> client_for(std::string_view base_url, std::string_view token) {
    std::string valid = text::to_valid_utf8(token);
    std::string_view trimmed = text::trim_unicode_space(valid);
    // A token of nothing but spaces counts as unset.
    if (trimmed.empty()) {
        if (logging::enabled(logging::Level::Warn))
            logging::warn(kLogTarget,
                          "MIXPANEL_TOKEN is not set. Mixpanel will not be initialized.");
        return std::nullopt;
    }
    // trimmed is a view into valid, so it is copied before valid goes out of scope.
    return Client(std::string(base_url), std::string(trimmed));
}

core::Plugin build_plugin(std::optional<Client> client) {
    // The const client is shared by the handler and its tasks, so a request still running keeps it
    // alive.
    auto shared = client ? std::make_shared<const Client>(std::move(*client)) : nullptr;
    core::Plugin plugin;
    plugin.name = "mixpanel";
    plugin.commands["track"] = [shared](const core::AppHandle&, const nlohmann::json& args,
                                        core::CommandReply reply) {
        // contains comes first because reading a missing key from a const object is undefined.
        const nlohmann::json* name =
            args.is_object() && args.contains("eventName") ? &args["eventName"] : nullptr;
        if (!name || !name->is_string()) {
            reply(tl::unexpected(std::string("track needs a text eventName")));
            return;
        }
        reply(nlohmann::json(nullptr));
        if (!shared) return;
        nlohmann::json properties = args.value("properties", nlohmann::json::object());
        // The task owns its name and properties, as args is only a reference and the handler
        // returns before the request ends.
        core::spawn([shared, event = name->get<std::string>(), properties = std::move(properties)] {
            shared->send(event, properties);
        });
    };
    return plugin;
}

core::Plugin init() {
    return build_plugin(
        client_for(build_settings::kMixpanelApiUrl, build_settings::kMixpanelToken));
}

}  // namespace plugins::mixpanel
