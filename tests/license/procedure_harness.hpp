#pragma once
// Calls a module's procedures the way the transport does (resolver, then the pending handler)
// against a recording server installed as the licensing service.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "keygen/config.hpp"
#include "support/recording_server.hpp"

namespace test_support {

inline constexpr const char* kTestToken = "tok-7c1f-secret";
inline constexpr const char* kTestUserAgent = "Quorlan/1.0.0";

/// The configuration the account registry installs, pointed at base_url.
inline keygen::ClientConfig config_for(const std::string& base_url) {
    keygen::ClientConfig config = keygen::default_config();
    config.api_url = base_url;
    config.account = "acc-1";
    config.user_agent = kTestUserAgent;
    config.token = keygen::Token(kTestToken);
    return config;
}

class ProcedureHarness {
public:
    explicit ProcedureHarness(api::RpcRouter router) : m_router(std::move(router)) {
        EXPECT_TRUE(keygen::install_config(config_for(server.base_url())));
    }
    ~ProcedureHarness() { (void)keygen::install_config(keygen::default_config()); }

    /// The procedure's JSON result or its error, as the page would receive it.
    api::Result<nlohmann::json> call(api::RpcProcedureKind kind, const std::string& name,
                                     const nlohmann::json& input) {
        const auto* procedure = m_router.find(kind, name);
        if (procedure == nullptr) {
            ADD_FAILURE() << "no procedure " << name;
            return tl::unexpected(api::RpcError::internal("no procedure"));
        }
        auto outcome = procedure->resolver(api::AppContext{}, input);
        if (auto* error = std::get_if<api::RpcError>(&outcome)) return tl::unexpected(*error);
        if (auto* value = std::get_if<nlohmann::json>(&outcome)) return *value;
        return std::get<api::PendingHandler>(outcome)();
    }
    api::Result<nlohmann::json> query(const std::string& name, const nlohmann::json& input) {
        return call(api::RpcProcedureKind::Query, name, input);
    }
    api::Result<nlohmann::json> mutation(const std::string& name, const nlohmann::json& input) {
        return call(api::RpcProcedureKind::Mutation, name, input);
    }

    /// Points the client at a port where nothing listens.
    void refuse_connections() {
        EXPECT_TRUE(keygen::install_config(
            config_for("http://127.0.0.1:" + std::to_string(closed_port()))));
    }

    RecordingServer server;

private:
    api::RpcRouter m_router;
};

inline CannedResponse json_answer(int status, const nlohmann::json& body) {
    CannedResponse response;
    response.status = status;
    response.body = body.dump();
    return response;
}

inline CannedResponse text_answer(int status, std::string body, std::string type = "text/html") {
    CannedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.content_type = std::move(type);
    return response;
}

}  // namespace test_support
