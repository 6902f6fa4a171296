#pragma once
// The host as the page meets it, in front of the fake licensing service: services registered,
// the whole procedure table behind the transport, a recording bridge in place of the web view,
// and one account whose domain is the fake service.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "api/router.hpp"
#include "api/rpc_transport.hpp"
#include "fake_keygen/fake_keygen.hpp"
#include "keygen/config.hpp"
#include "services/factory.hpp"
#include "support/recording_event_bridge.hpp"
#include "support/temp_data_home.hpp"

namespace test_support {

/// One answer frame: the result's data, or the error's code and message.
struct ChannelAnswer {
    bool ok = false;
    nlohmann::json data;
    int code = 0;
    std::string message;
};

/// The host with no account yet: services registered, the whole procedure table behind the
/// transport, a recording bridge in place of the web view.
struct StartedHost {
    TempDataHome home;
    std::shared_ptr<RecordingEventBridge> bridge = std::make_shared<RecordingEventBridge>();
    core::AppHandle app{.events = bridge, .exit = {}};

    StartedHost() {
        testing::internal::CaptureStdout();
        const bool started =
            keygen::install_config(keygen::default_config()) && services::register_services(app) &&
            api::RpcTransport::plugin(std::make_shared<const api::RpcRouter>(api::build_router()))
                .setup(app);
        testing::internal::GetCapturedStdout();
        if (!started) throw std::runtime_error("the host did not start");
    }
};

class ChannelHost {
  public:
    explicit ChannelHost(fake_keygen::Options options = {}) : fake(std::move(options)) {
        auto added = call("mutation", "settings.add_account",
                          {{"name", "Fake"},
                           {"account_id", fake.options().account},
                           {"token", fake.options().token},
                           {"domain", fake.base_url()}});
        if (!added.ok) throw std::runtime_error("the account was not added: " + added.message);
    }

    /// Sends one request over the channel and reads the one frame it is answered with.
    ChannelAnswer call(const std::string& kind, const std::string& path,
                       const nlohmann::json& input = nullptr) {
        const int id = ++m_next_id;
        nlohmann::json request = {{"jsonrpc", "2.0"},
                                  {"id", id},
                                  {"method", kind},
                                  {"params", {{"path", path}, {"input", input}}}};
        m_host.bridge->clear();
        m_host.bridge->deliver(api::kRequestEvent, request.dump());
        auto emitted = m_host.bridge->wait_for(1);
        ChannelAnswer answer;
        if (emitted.size() != 1) {
            ADD_FAILURE() << "no single answer to " << request.dump();
            return answer;
        }
        auto frame = nlohmann::json::parse(emitted[0].payload);
        EXPECT_EQ(frame["id"], id);
        const auto& result = frame["result"];
        answer.ok = result["type"] == "response";
        if (answer.ok) {
            answer.data = result["data"];
        } else {
            answer.code = result["data"]["code"].get<int>();
            answer.message = result["data"]["message"].get<std::string>();
        }
        return answer;
    }

    fake_keygen::FakeKeygen fake;

  private:
    StartedHost m_host;
    int m_next_id = 0;
};

}  // namespace test_support
