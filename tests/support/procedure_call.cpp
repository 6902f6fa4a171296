/*
 * Drives a router directly and sets up the client its procedures use. call_procedure looks the
 * procedure up, runs its resolver and, if that leaves work pending, the handler too, then flattens
 * value or error into one plain answer. point_client_at has to come before calls that are meant to
 * reach the loopback server.
 */
#include "support/procedure_call.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace test_support {

ProcedureAnswer call_procedure(const api::RpcRouter& router, api::RpcProcedureKind kind,
                               std::string_view key, const nlohmann::json& input) {
    ProcedureAnswer answer;
    const api::RpcProcedure* procedure = router.find(kind, key);
    if (procedure == nullptr) {
        ADD_FAILURE() << "no " << api::kind_name(kind) << " named " << key;
        answer.code = 404;
        return answer;
    }
    api::AppContext ctx;
    // The resolver gives one of three: a finished value, a handler still to run, or an error.
    auto outcome = procedure->resolver(ctx, input);
    api::Result<nlohmann::json> result;
    if (auto* value = std::get_if<nlohmann::json>(&outcome)) {
        result = std::move(*value);
    } else if (auto* pending = std::get_if<api::PendingHandler>(&outcome)) {
        auto value = (*pending)();
        // The count is taken here because the next line moves value away.
        if (value) answer.unread = value->unread();
        result = std::move(value).map(&api::ResultValue::value);
    } else {
        result = tl::unexpected(std::get<api::RpcError>(outcome));
    }
    if (result) {
        answer.ok = true;
        answer.data = std::move(*result);
    } else {
        answer.code = static_cast<int>(result.error().code);
        answer.message = result.error().message;
    }
    return answer;
}

std::map<std::string, nlohmann::json> records_by_id(const nlohmann::json& records) {
    std::map<std::string, nlohmann::json> out;
    // A record without "id" throws; of two with the same id the later one stays.
    for (const auto& record : records) out[record.at("id").get<std::string>()] = record;
    return out;
}

keygen::ClientConfig config_for(const std::string& base_url) {
    keygen::ClientConfig config = keygen::default_config();
    config.api_url = base_url;
    config.account = "acct-1";
    config.user_agent = kTestUserAgent;
    config.token = keygen::Token(kTestToken);
    config.for_account = true;
    return config;
}

void point_client_at(const std::string& base_url) {
    // A failed ASSERT leaves only this function, so the calling test goes on.
    ASSERT_TRUE(keygen::install_config(config_for(base_url)));
}

}  // namespace test_support
