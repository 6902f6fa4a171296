#pragma once
// A module router called the way the transport does, against a recording server installed as the
// licensing service.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "api/router.hpp"
#include "keygen/config.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace test_support {

// What point_client_at installs.
inline constexpr const char* kTestToken = "test-token";
inline constexpr const char* kTestUserAgent = "Quorlan/1.0.0";

/// The same configuration as point_client_at, for tests that change one field of it.
inline keygen::ClientConfig config_for(const std::string& base_url) {
    keygen::ClientConfig config = keygen::default_config();
    config.api_url = base_url;
    config.account = "acct-1";
    config.user_agent = kTestUserAgent;
    config.token = keygen::Token(kTestToken);
    config.for_account = true;
    return config;
}

class ProcedureHarness {
  public:
    explicit ProcedureHarness(api::RpcRouter router) : m_router(std::move(router)) {
        point_client_at(server.base_url());
    }
    ~ProcedureHarness() { (void)keygen::install_config(keygen::default_config()); }

    /// The procedure's JSON result or its error, as the page would receive it.
    api::Result<nlohmann::json> call(api::RpcProcedureKind kind, const std::string& name,
                                     const nlohmann::json& input) {
        auto answer = call_procedure(m_router, kind, name, input);
        if (answer.ok) return answer.data;
        return tl::unexpected(
            api::RpcError{static_cast<api::RpcErrorCode>(answer.code), answer.message, {}});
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

/// 204 without a body.
inline CannedResponse no_content() {
    return text_answer(204, "", "application/vnd.api+json");
}

/// {"data": resource}
inline nlohmann::json one(const nlohmann::json& resource) {
    return {{"data", resource}};
}

}  // namespace test_support
