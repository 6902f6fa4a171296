/*
 * Checks the router's registered procedures against a hand-kept table of keys and kinds, in both
 * directions. The test walks what build_router() registers as queries and mutations, requires each
 * pair to be in the table and collects it, then walks the table and requires each pair among those
 * collected. A procedure that is added, removed, renamed or moved to the other kind therefore
 * needs a matching change in the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "api/router.hpp"

namespace {

using api::RpcProcedureKind;

// The whole procedure table, each key under its kind.
const std::set<std::pair<std::string, RpcProcedureKind>>& procedure_table() {
    // Built on the first call and shared after that, so the reference returned stays valid. The
    // kind is part of the element: product.get_product as a Mutation is a different pair from the
    // Query row and is not found. A row entered twice collapses into one without notice.
    static const std::set<std::pair<std::string, RpcProcedureKind>> table = {
        {"product.list_products", RpcProcedureKind::Query},
        {"product.get_product", RpcProcedureKind::Query},
        {"product.create_product", RpcProcedureKind::Mutation},
        {"product.update_product", RpcProcedureKind::Mutation},
        {"product.delete_product", RpcProcedureKind::Mutation},
        {"policy.list_policies", RpcProcedureKind::Query},
        {"policy.get_policy", RpcProcedureKind::Query},
        {"policy.create_policy", RpcProcedureKind::Mutation},
        {"policy.update_policy", RpcProcedureKind::Mutation},
        {"policy.delete_policy", RpcProcedureKind::Mutation},
        {"license.list_licenses", RpcProcedureKind::Query},
        {"license.get_license", RpcProcedureKind::Query},
        {"license.create_license", RpcProcedureKind::Mutation},
        {"license.update_license", RpcProcedureKind::Mutation},
        {"license.delete_license", RpcProcedureKind::Mutation},
        {"license.suspend_license", RpcProcedureKind::Mutation},
        {"license.reinstate_license", RpcProcedureKind::Mutation},
        {"license.renew_license", RpcProcedureKind::Mutation},
        {"license.revoke_license", RpcProcedureKind::Mutation},
        {"license.get_license_machines", RpcProcedureKind::Query},
        {"license.activate_machine", RpcProcedureKind::Mutation},
        {"license.deactivate_machine", RpcProcedureKind::Mutation},
        {"machine.list_machines", RpcProcedureKind::Query},
        {"machine.get_machine", RpcProcedureKind::Query},
        {"machine.create_machine", RpcProcedureKind::Mutation},
        {"machine.update_machine", RpcProcedureKind::Mutation},
        {"machine.deactivate_machine", RpcProcedureKind::Mutation},
        {"machine.reset_machine_heartbeat", RpcProcedureKind::Mutation},
        {"user.list_users", RpcProcedureKind::Query},
        {"user.get_user", RpcProcedureKind::Query},
        {"user.create_user", RpcProcedureKind::Mutation},
        {"user.update_user", RpcProcedureKind::Mutation},
        {"user.delete_user", RpcProcedureKind::Mutation},
        {"user.ban_user", RpcProcedureKind::Mutation},
        {"user.unban_user", RpcProcedureKind::Mutation},
        {"service_info.supports_product_code", RpcProcedureKind::Query},
        {"service_info.get_service_info", RpcProcedureKind::Query},
        {"settings.get_accounts", RpcProcedureKind::Query},
        {"settings.get_active_account", RpcProcedureKind::Query},
        {"settings.add_account", RpcProcedureKind::Mutation},
        {"settings.remove_account", RpcProcedureKind::Mutation},
        {"settings.switch_account", RpcProcedureKind::Mutation},
        {"settings.clear_all_accounts", RpcProcedureKind::Mutation},
        {"settings.test_current_configuration", RpcProcedureKind::Query},
        {"settings.get_store_notice", RpcProcedureKind::Query},
        {"webhook_endpoint.list_webhook_endpoints", RpcProcedureKind::Query},
        {"webhook_endpoint.get_webhook_endpoint", RpcProcedureKind::Query},
        {"webhook_endpoint.create_webhook_endpoint", RpcProcedureKind::Mutation},
        {"webhook_endpoint.update_webhook_endpoint", RpcProcedureKind::Mutation},
        {"webhook_endpoint.delete_webhook_endpoint", RpcProcedureKind::Mutation},
        {"webhook_events.list_webhook_events", RpcProcedureKind::Query},
        {"webhook_events.get_webhook_event", RpcProcedureKind::Query},
        {"webhook_events.retry_webhook_event", RpcProcedureKind::Mutation},
        {"webhook_events.delete_webhook_event", RpcProcedureKind::Mutation},
    };
    return table;
}

TEST(ProcedureTable, HoldsExactlyTheTableEachKeyUnderItsKind) {
    api::RpcRouter router = api::build_router();
    std::set<std::pair<std::string, RpcProcedureKind>> registered;
    // Subscription is left out here because the last expectation requires that kind to be empty.
    for (auto kind : {RpcProcedureKind::Query, RpcProcedureKind::Mutation}) {
        for (const auto& [key, procedure] : router.procedures(kind)) {
            // EXPECT rather than ASSERT keeps the loop going, so one run names each unlisted key.
            EXPECT_TRUE(procedure_table().contains({key, kind}))
                << key << " as " << api::kind_name(kind);
            // Pairs that failed the check above are collected too, so the size comparison below
            // counts them.
            registered.emplace(key, kind);
        }
    }
    // The reverse direction finds rows that nothing registers. A key registered under the wrong
    // kind fails twice, once above as unlisted and once here as missing.
    for (const auto& [key, kind] : procedure_table()) {
        EXPECT_TRUE(registered.contains({key, kind}))
            << key << " missing as " << api::kind_name(kind);
    }
    // Equal sizes alone would not be enough: one extra and one missing pair cancel out, and only
    // the two loops report them.
    EXPECT_EQ(registered.size(), procedure_table().size());
    EXPECT_TRUE(router.procedures(RpcProcedureKind::Subscription).empty());
}

}  // namespace
