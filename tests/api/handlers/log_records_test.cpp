/*
 * Checks the log records that the license and machine handlers write during calls that succeed.
 * Each test starts a log capture at a chosen level, builds a harness with canned answers, makes
 * one call and compares the complete list of records, so a surplus record fails as surely as a
 * missing one. A record reads "level|target|message". The cases cover a warning for a machine of
 * another license, the debug record of an update, and warnings for status texts the host does not
 * know, which must still reach the caller unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/license_samples.hpp"
#include "api/records/machine_samples.hpp"
#include "support/log_capture.hpp"
#include "support/procedure_checks.hpp"

namespace {

using nlohmann::json;
using test_support::json_answer;

// Second field of the license handler's records. Warnings about heartbeat texts carry the machine
// handler's target instead, even when the license router served the call.
constexpr const char* kLicenseTarget = "quorlan_lib::api::handlers::license";

using test_support::one;

// Builds a machine resource tied to the given license; a null pointer leaves the sample's
// relationships untouched, which gives the case without a license.
json machine_of(const char* license) {
    json machine = test_support::bare_machine_resource("mach-1");
    if (license != nullptr) {
        // operator[] on a JSON object creates missing levels, so this works whether or not the
        // sample already has "relationships".
        machine["relationships"]["license"] = {{"data", {{"type", "licenses"}, {"id", license}}}};
    }
    return machine;
}

struct DeactivateCase {
    std::string label;
    // The machine resource given as the answer to the first of the two requests.
    json fetched;
    // Expected records in the order written; an empty list means that nothing may be logged.
    std::vector<std::string> records;
};

// Names the case in test output instead of its bytes.
void PrintTo(const DeactivateCase& c, std::ostream* os) {
    *os << c.label;
}

class DeactivateMachineOfLicense : public ::testing::TestWithParam<DeactivateCase> {};

// The call fetches the machine, then deactivates it. A mismatch of licenses only adds a warning:
// in every case the call succeeds with null and both requests are made.
TEST_P(DeactivateMachineOfLicense, WarnsOnlyWhenTheMachineBelongsToAnotherLicense) {
    const auto& c = GetParam();
    // Capturing from Debug upwards also exposes stray records of lower levels in the cases that
    // expect none.
    test_support::LogCapture log(logging::Level::Debug);
    test_support::ProcedureHarness h(api::handlers::license_router());
    // The order matters: the machine has to answer the first request, and the empty 204 the
    // second.
    h.server.respond_sequence(
        {json_answer(200, one(c.fetched)), test_support::text_answer(204, "", "")});
    auto result = h.mutation("deactivate_machine", json::array({"lic-1", "mach-1"}));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, nullptr);
    EXPECT_EQ(h.server.requests().size(), 2u);
    EXPECT_EQ(log.piped_records(), c.records);
}

// License ids are compared exactly, so "LIC-1" against "lic-1" counts as another license and
// warns. A machine without a license relationship gives nothing to compare and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Machines, DeactivateMachineOfLicense,
    ::testing::Values(
        DeactivateCase{"other_license",
                       machine_of("lic-2"),
                       {std::string("warning|") + kLicenseTarget +
                        "|Deactivated machine mach-1 that was associated with license lic-2, "
                        "expected lic-1"}},
        DeactivateCase{"same_license", machine_of("lic-1"), {}},
        DeactivateCase{"case_differs",
                       machine_of("LIC-1"),
                       {std::string("warning|") + kLicenseTarget +
                        "|Deactivated machine mach-1 that was associated with license LIC-1, "
                        "expected lic-1"}},
        DeactivateCase{"no_license_relationship", machine_of(nullptr), {}}),
    [](const auto& info) { return info.param.label; });

// Pins the full text of the debug record. Members that were not given print as None, the quotes
// inside the name are escaped, and the expiry appears already converted to UTC, 23:59:59+02:00 as
// 21:59:59Z.
TEST(UpdateLicenseLog, DebugRecordShowsTheChangeAndNoCredential) {
    test_support::LogCapture log(logging::Level::Debug);
    test_support::ProcedureHarness h(api::handlers::license_router());
    h.server.respond(json_answer(200, one(test_support::full_license_resource())));
    auto result =
        h.mutation("update_license", json::array({"lic-1",
                                                  {{"name", "Seat \"A\""},
                                                   {"expiry", "2025-12-31T23:59:59+02:00"},
                                                   {"max_users", 3},
                                                   {"protected", true},
                                                   {"permissions", {"a", "b"}},
                                                   {"metadata", {{"k", 1}}}}}));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(log.piped_records(),
              std::vector<std::string>{
                  std::string("debug|") + kLicenseTarget +
                  "|Updating license lic-1 with request: LicenseUpdateRequest { name: "
                  "Some(\"Seat \\\"A\\\"\"), expiry: Some(2025-12-31T21:59:59Z), max_machines: "
                  "None, max_processes: None, max_users: Some(3), max_cores: None, max_uses: "
                  "None, protected: Some(true), suspended: None, permissions: "
                  "Some([\"a\",\"b\"]), metadata: Some({\"k\":1}) }"});
}

// The same procedure with the capture at Info must leave no record at all.
TEST(UpdateLicenseLog, NoDebugRecordAboveDebugLevel) {
    test_support::LogCapture log(logging::Level::Info);
    test_support::ProcedureHarness h(api::handlers::license_router());
    h.server.respond(json_answer(200, one(test_support::full_license_resource())));
    ASSERT_TRUE(h.mutation("update_license", json::array({"lic-1", json::object()})));
    EXPECT_TRUE(log.piped_records().empty());
}

// --- service texts outside the host's tables ---------------------------------------------------

json license_with_status(const std::string& id, const std::string& status) {
    // Starts from the sample without optional data and sets the status to the given text,
    // replacing one that is already there.
    json resource = test_support::bare_license_resource(id);
    resource["attributes"]["status"] = status;
    return resource;
}

struct UnknownTextCase {
    std::string label;
    // Picks the router to call: true for the machine module, false for the license module.
    bool machine_module;
    std::string name;
    json input;
    json answer;
    std::string member;  // the result member holding the text
    // The texts expected in the result, one for each record and in the order of the answer.
    std::vector<std::string> texts;
    std::vector<std::string> records;
};

void PrintTo(const UnknownTextCase& c, std::ostream* os) {
    *os << c.label;
}

class UnknownServiceTexts : public ::testing::TestWithParam<UnknownTextCase> {};

// An unknown text must neither fail the call nor drop or alter its record; the only trace is a
// warning.
TEST_P(UnknownServiceTexts, EveryRecordIsListedWithTheTextAsSent) {
    const auto& c = GetParam();
    // Warn is the lowest level captured, so debug and info records don't enter the comparison.
    test_support::LogCapture log(logging::Level::Warn);
    test_support::ProcedureHarness h(c.machine_module ? api::handlers::machine_router()
                                                      : api::handlers::license_router());
    h.server.respond(json_answer(200, c.answer));
    auto result = h.query(c.name, c.input);
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_TRUE(result->is_array());
    std::vector<std::string> texts;
    // The named member has to be present and a string in each record; get<std::string> throws on
    // other types.
    for (const auto& record : *result) texts.push_back(record[c.member].get<std::string>());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(log.piped_records(), c.records);
}

// Each record with an unknown text gets its own warning, naming the text and the id. "EXPIRING"
// and "RESURRECTED" are known and pass silently, while an empty status and the lower-case "dead"
// are not.
INSTANTIATE_TEST_SUITE_P(
    Lists, UnknownServiceTexts,
    ::testing::Values(
        UnknownTextCase{
            "license_statuses",
            false,
            "list_licenses",
            nullptr,
            {{"data",
              {license_with_status("l-1", "ACTIVE"), license_with_status("l-2", "LAPSED"),
               license_with_status("l-3", "EXPIRING"), license_with_status("l-4", "")}}},
            "status",
            {"ACTIVE", "LAPSED", "EXPIRING", ""},
            {std::string("warning|") + kLicenseTarget +
                 "|Unknown license status \"LAPSED\" for l-2; passed on as sent",
             std::string("warning|") + kLicenseTarget +
                 "|Unknown license status \"\" for l-4; passed on as sent"}},
        UnknownTextCase{
            "machine_heartbeats",
            true,
            "list_machines",
            nullptr,
            {{"data",
              {test_support::bare_machine_resource("m-1", "ALIVE"),
               test_support::bare_machine_resource("m-2", "DECOMMISSIONED"),
               test_support::full_machine_resource("m-3")}}},
            "heartbeat_status",
            {"ALIVE", "DECOMMISSIONED", "ALIVE"},
            {"warning|quorlan_lib::api::handlers::machine|Unknown machine heartbeat status "
             "\"DECOMMISSIONED\" for m-2; passed on as sent"}},
        UnknownTextCase{
            "license_machines",
            false,
            "get_license_machines",
            "lic-1",
            {{"data",
              {test_support::bare_machine_resource("m-1", "RESURRECTED"),
               test_support::bare_machine_resource("m-2", "dead")}}},
            "heartbeat_status",
            {"RESURRECTED", "dead"},
            {"warning|quorlan_lib::api::handlers::machine|Unknown machine heartbeat status "
             "\"dead\" for m-2; passed on as sent"}}),
    [](const auto& info) { return info.param.label; });

}  // namespace
