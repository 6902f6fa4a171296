// The license and machine procedures against the fake licensing service, which keeps state and
// refuses as the service does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "fake_keygen/fake_keygen.hpp"
#include "keygen/config.hpp"
#include "support/procedure_call.hpp"

namespace {

using nlohmann::json;
using test_support::ProcedureAnswer;

constexpr auto Query = api::RpcProcedureKind::Query;
constexpr auto Mutation = api::RpcProcedureKind::Mutation;

// GoogleTest builds a new fixture for each test, and with it a new fake service and new routers.
// The client configuration is not part of the fixture, so it has to be pointed at the fake before
// each test and put back afterwards.
class LicensesOnFakeService : public ::testing::Test {
  protected:
    void SetUp() override {
        // Address, account and token come from the fake itself, so the client's requests match
        // what it was set up with.
        keygen::ClientConfig config = keygen::default_config();
        config.api_url = fake.base_url();
        config.account = fake.options().account;
        config.token = keygen::Token(fake.options().token);
        config.for_account = true;
        // A fatal failure here keeps the test body from running against a client that is not set
        // up.
        ASSERT_TRUE(keygen::install_config(std::move(config)));
    }
    // Runs before the members are destroyed, so the client stops naming the fake's address while
    // the fake still exists.
    void TearDown() override { (void)keygen::install_config(keygen::default_config()); }

    ProcedureAnswer license(api::RpcProcedureKind kind, const char* name, const json& input) {
        return test_support::call_procedure(licenses, kind, name, input);
    }
    ProcedureAnswer machine(api::RpcProcedureKind kind, const char* name, const json& input) {
        return test_support::call_procedure(machines, kind, name, input);
    }

    // Sorted, so that expectations do not depend on the order of the answer. Each record must have
    // the member as a string: a constant lookup of a missing key is undefined in nlohmann::json,
    // and another type throws.
    static std::vector<std::string> values(const json& records, const char* member) {
        std::vector<std::string> out;
        for (const auto& record : records) out.push_back(record[member].get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    }

    fake_keygen::FakeKeygen fake;
    api::RpcRouter licenses = api::handlers::license_router();
    api::RpcRouter machines = api::handlers::machine_router();
};

TEST_F(LicensesOnFakeService, ListsKeepEveryRecordWhateverTheirTexts) {
    auto all = license(Query, "list_licenses", nullptr);
    ASSERT_TRUE(all.ok) << all.message;
    EXPECT_EQ(values(all.data, "status"), (std::vector<std::string>{"ACTIVE", "LAPSED"}));

    // The status also works as a filter: of the two licenses, only lic-legacy is LAPSED.
    auto lapsed = license(Query, "list_licenses", {{"status", "LAPSED"}});
    ASSERT_TRUE(lapsed.ok) << lapsed.message;
    EXPECT_EQ(values(lapsed.data, "id"), std::vector<std::string>{"lic-legacy"});

    // The seeded machines carry 64-bit memory and disk sizes and an unlisted heartbeat status.
    auto listed = machine(Query, "list_machines", nullptr);
    ASSERT_TRUE(listed.ok) << listed.message;
    EXPECT_EQ(values(listed.data, "heartbeat_status"),
              (std::vector<std::string>{"ALIVE", "DECOMMISSIONED"}));
    // The input is the bare license id, not an object. Both seeded machines belong to this
    // license.
    auto of_license = license(Query, "get_license_machines", "lic-studio");
    ASSERT_TRUE(of_license.ok) << of_license.message;
    EXPECT_EQ(values(of_license.data, "id"),
              (std::vector<std::string>{"mach-build", "mach-render"}));
}

// One license goes through all the steps, each starting from the state the one before left, so
// they cannot be reordered. The assertions on success are fatal because the lines after them read
// the returned record.
TEST_F(LicensesOnFakeService, LicenseLifeCycle) {
    auto created = license(Mutation, "create_license",
                           {{"policy", "pol-standard"},
                            {"name", "Seat"},
                            {"expiry", "2030-06-30T12:00:00+02:00"},
                            {"max_machines", 2}});
    ASSERT_TRUE(created.ok) << created.message;
    const std::string id = created.data["id"];
    EXPECT_EQ(created.data["status"], "ACTIVE");
    // The input names a policy but no product, yet the record comes back with one.
    EXPECT_EQ(created.data["product_id"], "prod-desktop");
    EXPECT_EQ(created.data["policy"], "pol-standard");
    // The expiry is returned in UTC: 12:00 at +02:00 is 10:00.
    EXPECT_EQ(created.data["expiry"], "2030-06-30T10:00:00+00:00");

    auto suspended = license(Mutation, "suspend_license", id);
    ASSERT_TRUE(suspended.ok) << suspended.message;
    EXPECT_EQ(suspended.data["suspended"], true);
    EXPECT_EQ(suspended.data["status"], "SUSPENDED");

    // The page gets code 400, while the service's own status, 422, shows only in the message.
    auto again = license(Mutation, "suspend_license", id);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.code, 400);
    EXPECT_EQ(again.message, "Failed to suspend license: API Error 422: is already suspended");

    auto reinstated = license(Mutation, "reinstate_license", id);
    ASSERT_TRUE(reinstated.ok) << reinstated.message;
    EXPECT_EQ(reinstated.data["suspended"], false);

    // One year of the policy's duration on top of the expiry.
    auto renewed = license(Mutation, "renew_license", id);
    ASSERT_TRUE(renewed.ok) << renewed.message;
    // Counted from the old expiry and not from today: 2030-06-30 becomes 2031-06-30, with the time
    // of day kept.
    EXPECT_EQ(renewed.data["expiry"], "2031-06-30T10:00:00+00:00");

    // The input is a pair of the id and the changes. A null change leaves the value as it was, so
    // the limit of 2 from creation remains.
    auto updated = license(Mutation, "update_license",
                           json::array({id, {{"name", "Renamed"}, {"max_machines", nullptr}}}));
    ASSERT_TRUE(updated.ok) << updated.message;
    EXPECT_EQ(updated.data["name"], "Renamed");
    EXPECT_EQ(updated.data["max_machines"], 2);

    auto revoked = license(Mutation, "revoke_license", id);
    ASSERT_TRUE(revoked.ok) << revoked.message;
    EXPECT_EQ(revoked.data, nullptr);
    // Revoking removes the license, so looking it up now fails. The service's 404 is again
    // reported to the page as 400.
    auto gone = license(Query, "get_license", id);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.code, 400);
    EXPECT_EQ(gone.message, "Failed to fetch license: API Error 404: The requested license '" + id +
                                "' was not found");
}

// A refusal reaches the page as the procedure's own prefix, then the service's status and reason.
TEST_F(LicensesOnFakeService, RefusalsReachThePageWithTheServiceReason) {
    struct Case {
        const char* name;
        json input;
        std::string message;
    };
    // An input is either an object or a bare id, as the procedure expects. The empty policy is not
    // stopped on the way: the 422 shows that the service refused it.
    const Case cases[] = {
        {"create_license",
         {{"name", "x"}, {"policy", ""}},
         "Failed to create license: API Error 422: must exist"},
        {"renew_license", "lic-legacy",
         "Failed to renew license: API Error 422: cannot be renewed because it does not expire"},
        {"reinstate_license", "lic-studio",
         "Failed to reinstate license: API Error 422: is not suspended"},
        {"delete_license", "no-such",
         "Failed to delete license: API Error 404: The requested license 'no-such' was not found"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message. The checks in the loop are not fatal, so one
        // failing case does not hide the others.
        SCOPED_TRACE(c.name);
        auto answer = license(Mutation, c.name, c.input);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.code, 400);
        EXPECT_EQ(answer.message, c.message);
    }
}

// The license already has mach-build and mach-render, so this activation brings it to three
// machines. The later steps rely on that count and on the new machine's id.
TEST_F(LicensesOnFakeService, MachineLifeCycle) {
    auto activated =
        license(Mutation, "activate_machine",
                {{"license_id", "lic-studio"}, {"fingerprint", "fp-new"}, {"cores", 4}});
    ASSERT_TRUE(activated.ok) << activated.message;
    const std::string id = activated.data["id"];
    EXPECT_EQ(activated.data["heartbeat_status"], "NOT_STARTED");
    EXPECT_EQ(activated.data["cores"], 4);

    // The same fingerprint on the same license is refused. This refusal has code 500 and a fixed
    // text, without the service's status.
    auto taken = license(Mutation, "activate_machine",
                         {{"license_id", "lic-studio"}, {"fingerprint", "fp-new"}});
    EXPECT_EQ(taken.code, 500);
    EXPECT_EQ(taken.message, "Failed to activate machine: Machine already activated");

    // A new fingerprint, so it is the count that refuses it: a fourth machine would exceed the
    // limit.
    auto over = machine(Mutation, "create_machine",
                        {{"license_id", "lic-studio"}, {"fingerprint", "fp-fourth"}});
    EXPECT_EQ(over.code, 500);
    EXPECT_EQ(over.message, "Failed to create machine: Machine limit exceeded");

    auto renamed =
        machine(Mutation, "update_machine", json::array({id, {{"name", "Laptop"}, {"ip", "::1"}}}));
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(renamed.data["name"], "Laptop");
    // Only the members sent are changed, so the core count from activation is still there.
    EXPECT_EQ(renamed.data["cores"], 4);

    auto reset = machine(Mutation, "reset_machine_heartbeat", "mach-build");
    ASSERT_TRUE(reset.ok) << reset.message;
    EXPECT_EQ(reset.data["heartbeat_status"], "NOT_STARTED");

    // Deactivated although it belongs to another license than the one named.
    auto deactivated = license(Mutation, "deactivate_machine", json::array({"lic-legacy", id}));
    ASSERT_TRUE(deactivated.ok) << deactivated.message;
    EXPECT_EQ(deactivated.data, nullptr);

    // Goes through the machine router this time, whose deactivation takes the bare id and reports
    // a missing machine as 404, unlike the license lookups, which answer 400.
    auto gone = machine(Mutation, "deactivate_machine", id);
    EXPECT_EQ(gone.code, 404);
    EXPECT_EQ(gone.message,
              "Failed to find machine: Resource not found NOT_FOUND: The requested "
              "machine '" +
                  id + "' was not found");
    auto remaining = license(Query, "get_license_machines", "lic-studio");
    ASSERT_TRUE(remaining.ok) << remaining.message;
    // Three machines less the deactivated one leaves the two seeded ones; the refused activations
    // added nothing.
    EXPECT_EQ(remaining.data.size(), 2u);
}

}  // namespace
