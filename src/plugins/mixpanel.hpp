#pragma once
// The analytics plug-in "mixpanel": its "track" command carries the interface's usage events
// {eventName, properties} to the product-analytics service. Sending happens on a worker thread,
// never on the main thread; without a project token nothing is ever sent.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/plugin.hpp"

namespace plugins::mixpanel {

/// Our own small client of the service's ingestion endpoint. Thread: any; send() blocks.
class Client {
  public:
    /// base_url e.g. "https://api.mixpanel.com"; token the project token.
    Client(std::string base_url, std::string token);

    /// POST <base>/track?ip=1&verbose=0 with one event. Failures are logged, never returned.
    void send(const std::string& event_name, const nlohmann::json& properties) const;

  private:
    std::string m_track_url;
    std::string m_token;
};

/// A client for the token after trimming Unicode white space; none (with the Warn record) when
/// nothing is left.
std::optional<Client> client_for(std::string_view base_url, std::string_view token);

/// The plug-in around a client; with none, "track" answers and sends nothing.
core::Plugin build_plugin(std::optional<Client> client);

/// The analytics plug-in from the build settings.
core::Plugin init();

}  // namespace plugins::mixpanel
