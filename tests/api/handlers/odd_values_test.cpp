// Valid but odd values in a list answer: the record with one reads it as unset (a count or
// limit beyond its width, logged) or as its text (a number too large for a double, in a map the
// host passes on), and the rest of the list reads as usual.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/license_samples.hpp"
#include "api/records/machine_samples.hpp"
#include "support/log_capture.hpp"
#include "support/procedure_checks.hpp"

namespace {

using nlohmann::json;

// Stands in the resource where the odd number goes, as text: the JSON library cannot hold all.
constexpr const char* kOdd = "ODD-NUMBER";

struct OddCase {
    std::string name;
    api::RpcRouter (*module)();
    std::string key;
    json (*resource)(const std::string& id);
    std::string attribute;  // the service's name
    std::string number;     // its text in the answer
    std::string member;     // the result's member
    json read;              // what the result's member holds
    std::string warning;    // the Warn record, empty for none
};

void PrintTo(const OddCase& c, std::ostream* os) {
    *os << c.name;
}

json license(const std::string& id) {
    return test_support::bare_license_resource(id);
}

json machine(const std::string& id) {
    return test_support::bare_machine_resource(id);
}

const std::string kLicenseTarget = "quorlan_lib::api::handlers::license";
const std::string kMachineTarget = "quorlan_lib::api::handlers::machine";

const std::vector<OddCase> kCases = {
    {"CoresBeyond32Bits", api::handlers::machine_router, "list_machines", machine, "cores",
     "3000000000", "cores", nullptr,
     "warning|" + kMachineTarget +
         "|Read as unset: field `attributes.cores` of machine odd-1: invalid value: integer "
         "3000000000, beyond i32"},
    {"LimitJustPast32Bits", api::handlers::license_router, "list_licenses", license, "maxMachines",
     "2147483648", "max_machines", nullptr,
     "warning|" + kLicenseTarget +
         "|Read as unset: field `attributes.maxMachines` of license odd-1: invalid value: "
         "integer 2147483648, beyond i32"},
    {"UsesBelow32Bits", api::handlers::license_router, "list_licenses", license, "uses",
     "-2147483649", "uses", nullptr,
     "warning|" + kLicenseTarget +
         "|Read as unset: field `attributes.uses` of license odd-1: invalid value: integer "
         "-2147483649, beyond i32"},
    {"LimitAtTheEdge", api::handlers::license_router, "list_licenses", license, "maxUses",
     "2147483647", "max_uses", 2147483647, ""},
    {"LicenseMetadataPastADouble", api::handlers::license_router, "list_licenses", license,
     "metadata", R"({"big": 1e400, "small": 2})", "metadata", json{{"big", "1e400"}, {"small", 2}},
     ""},
    {"MachineMetadataPastADouble", api::handlers::machine_router, "list_machines", machine,
     "metadata", R"({"n": [-2.5E+999]})", "metadata", json{{"n", {"-2.5E+999"}}}, ""},
};

class OddValueInAList : public testing::TestWithParam<OddCase> {};

TEST_P(OddValueInAList, ReadsTheRecordAndTheRestOfTheList) {
    const auto& c = GetParam();
    test_support::LogCapture log{logging::Level::Warn};
    test_support::ProcedureHarness h(c.module());
    json odd = c.resource("odd-1");
    odd["attributes"][c.attribute] = kOdd;
    std::string body = json{{"data", {odd, c.resource("plain-2")}}}.dump();
    body.replace(body.find('"' + std::string(kOdd) + '"'), std::string(kOdd).size() + 2, c.number);
    h.server.respond({.body = body});

    for (int load = 0; load < 2; ++load) {
        auto listed = h.query(c.key, nullptr);
        ASSERT_TRUE(listed) << listed.error().message;
        ASSERT_EQ(listed->size(), 2u);
        EXPECT_EQ((*listed)[0]["id"], "odd-1");
        EXPECT_EQ((*listed)[0][c.member], c.read);
        EXPECT_EQ((*listed)[1]["id"], "plain-2");
        EXPECT_EQ((*listed)[1][c.member], nullptr);
    }
    // Once, however often the list is loaded.
    std::vector<std::string> expected;
    if (!c.warning.empty()) expected.push_back(c.warning);
    EXPECT_EQ(log.piped_records(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, OddValueInAList, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
