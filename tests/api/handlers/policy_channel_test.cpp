// The policy procedures over the procedure channel against the fake licensing service, which
// holds every strategy text the service documents and some that no table has.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/channel_host.hpp"

namespace {

using nlohmann::json;
using Texts = std::set<std::string>;

// Collects one member over all listed policies. Being a set, it ignores order and repeats, so six
// policies can yield three texts; the size of the list has to be checked separately.
Texts shown(const json& policies, const std::string& member) {
    Texts out;
    // get<std::string> throws on a null or a number, so a policy whose member was not read as text
    // fails the test.
    for (const auto& policy : policies) out.insert(policy[member].get<std::string>());
    return out;
}

// Known strategy texts come back as names such as NoOverage, while a text without a table entry
// passes through unchanged, such as ALLOW_3X_OVERAGE. One unknown text must not make the whole
// list fail.
TEST(PolicyChannel, EveryPolicyOfTheServiceReads) {
    test_support::ChannelHost host;
    auto listed = host.call("query", "policy.list_policies", {{"page_size", 100}});
    ASSERT_TRUE(listed.ok) << listed.message;
    // Fatal and ahead of the sets, which could not reveal a missing policy whose texts others
    // share.
    ASSERT_EQ(listed.data.size(), 6u);
    EXPECT_EQ(shown(listed.data, "overage_strategy"),
              (Texts{"NoOverage", "AlwaysAllowOverage", "Allow125xOverage", "Allow15xOverage",
                     "Allow2xOverage", "ALLOW_3X_OVERAGE"}));
    EXPECT_EQ(shown(listed.data, "authentication_strategy"),
              (Texts{"Token", "License", "SESSION", "Mixed", "None", "OIDC"}));
    EXPECT_EQ(shown(listed.data, "transfer_strategy"),
              (Texts{"KeepExpiry", "RESET_EXPIRY", "KEEP_EVERYTHING"}));
    EXPECT_EQ(shown(listed.data, "machine_leasing_strategy"),
              (Texts{"PerLicense", "PerUser", "PER_FLEET"}));
    EXPECT_EQ(shown(listed.data, "process_leasing_strategy"),
              (Texts{"PerLicense", "PerMachine", "PerUser"}));
    EXPECT_EQ(shown(listed.data, "expiration_strategy"),
              (Texts{"RestrictAccess", "RevokeAccess", "MaintainAccess", "AllowAccess"}));
    EXPECT_EQ(shown(listed.data, "machine_uniqueness_strategy"),
              (Texts{"UniquePerAccount", "UniquePerProduct", "UniquePerPolicy", "UniquePerLicense",
                     "UniquePerMachine", "UNIQUE_PER_GALAXY"}));

    auto doubled = host.call("query", "policy.get_policy", "pol-double");
    ASSERT_TRUE(doubled.ok) << doubled.message;
    // The value is 2^32 + 100, so a duration cut to 32 bits would read as 100.
    EXPECT_EQ(doubled.data["duration"], 4294967396LL);
    EXPECT_EQ(doubled.data["product_id"], "prod-server");

    // Filtering by product leaves two of the six policies, compared by id.
    auto desktop = host.call("query", "policy.list_policies", {{"product_id", "prod-desktop"}});
    ASSERT_TRUE(desktop.ok) << desktop.message;
    EXPECT_EQ(shown(desktop.data, "id"), (Texts{"pol-standard", "pol-floating"}));
}

// The steps depend on each other: the id comes from the create, the read is compared with the
// update's answer, and the last update needs the policy to be gone.
TEST(PolicyChannel, APolicysLifeAgainstTheService) {
    test_support::ChannelHost host;
    // Strategies are given in lower and upper case with underscores; the answer shows the usual
    // names, so allow_1_25_x_overage returns as Allow125xOverage.
    auto created = host.call("mutation", "policy.create_policy",
                             {{"name", "Trial"},
                              {"product_id", "prod-web"},
                              {"duration", 1209600},
                              {"overage_strategy", "allow_1_25_x_overage"},
                              {"transfer_strategy", "KEEP_EXPIRY"},
                              {"machine_matching_strategy", "match_two"},
                              {"max_machines", 2}});
    ASSERT_TRUE(created.ok) << created.message;
    const std::string id = created.data["id"];
    EXPECT_EQ(created.data["overage_strategy"], "Allow125xOverage");
    EXPECT_EQ(created.data["transfer_strategy"], "KeepExpiry");
    EXPECT_EQ(created.data["machine_matching_strategy"], "MatchTwo");
    EXPECT_EQ(created.data["duration"], 1209600);
    EXPECT_EQ(created.data["product_id"], "prod-web");

    // Takes a pair of id and changes, and only the fields to be changed are given.
    auto updated = host.call(
        "mutation", "policy.update_policy",
        json::array(
            {id,
             {{"overage_strategy", "ALLOW_2_X_OVERAGE"}, {"max_machines", 7}, {"strict", true}}}));
    ASSERT_TRUE(updated.ok) << updated.message;
    EXPECT_EQ(updated.data["overage_strategy"], "Allow2xOverage");
    EXPECT_EQ(updated.data["max_machines"], 7);
    EXPECT_EQ(updated.data["strict"], true);
    // The duration was not part of the update and has to keep its value from the create.
    EXPECT_EQ(updated.data["duration"], 1209600);

    auto read = host.call("query", "policy.get_policy", id);
    ASSERT_TRUE(read.ok) << read.message;
    // Comparing the whole record shows that the service stored what the update returned.
    EXPECT_EQ(read.data, updated.data);

    auto deleted = host.call("mutation", "policy.delete_policy", id);
    ASSERT_TRUE(deleted.ok) << deleted.message;
    EXPECT_EQ(deleted.data, json(nullptr));
    // Even an empty change is fetched first, so the deleted policy is reported as "Failed to find
    // policy" and not as a failed update.
    auto gone = host.call("mutation", "policy.update_policy", json::array({id, json::object()}));
    EXPECT_EQ(gone.code, 404);
    EXPECT_TRUE(gone.message.starts_with("Failed to find policy: Resource not found NOT_FOUND: "))
        << gone.message;
}

// The service's refusal reaches the caller as code 400, with its error code and detail after the
// context.
TEST(PolicyChannel, APolicyNeedsAnExistingProduct) {
    test_support::ChannelHost host;
    auto refused = host.call("mutation", "policy.create_policy",
                             {{"name", "Orphan"}, {"product_id", "prod-none"}});
    EXPECT_EQ(refused.code, 400);
    EXPECT_EQ(refused.message, "Failed to create policy: API Error PRODUCT_BLANK: must exist");
}

}  // namespace
