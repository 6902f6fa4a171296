/*
 * Runs machine documents through kMachineDocuments and compares the written result, or the error
 * text, with the expected string. The helpers change one member of a bare or full sample, on the
 * resource side under the service's name and on the result side under the result's name. The cases
 * settle which machine members are required and what an odd or missing one turns into.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/records/machine.hpp"
#include "api/records/machine_samples.hpp"
#include "api/result_text.hpp"

namespace {

using nlohmann::json;

std::string read_single(const json& document) {
    auto record = api::records::kMachineDocuments.one(document);
    if (!record) return keygen::display_text(record.error());
    // The cast hands the record on as a MachineResponse, so that type decides which overload
    // writes it and which members appear.
    return api::write_result_text(static_cast<const api::records::MachineResponse&>(*record));
}

// Adds the attribute or overwrites it and leaves the others in place, so the required attributes
// are still there and only the named one is under test.
json bare_with_attribute(const char* name, json value) {
    json resource = test_support::bare_machine_resource("m-1");
    resource["attributes"][name] = std::move(value);
    return {{"data", resource}};
}

json bare_without(const char* member) {
    json resource = test_support::bare_machine_resource("m-1");
    // erase returns how many members it removed. For relationships that is 1 and the work is done;
    // for fingerprint it is 0 at the top level, so the attribute of that name is removed instead.
    // A name found in neither place leaves the document unchanged.
    if (resource.erase(member) == 0) resource["attributes"].erase(member);
    return {{"data", resource}};
}

// Starts from the full sample, where requireHeartbeat is true, so a null that reads as false shows
// up as a change from that sample's result.
json full_with_attribute(const char* name, json value) {
    json resource = test_support::full_machine_resource();
    resource["attributes"][name] = std::move(value);
    return {{"data", resource}};
}

json full_result_with(const char* name, json value) {
    json result = test_support::full_machine_result();
    result[name] = std::move(value);
    return result;
}

// The id m-1 must stay the same as in bare_with_attribute and bare_without, since it also
// determines the fingerprint, fp-m-1.
json result_with(const char* name, json value) {
    json result = test_support::bare_machine_result("m-1");
    result[name] = std::move(value);
    return result;
}

// Shares its name with the struct in the license test. The unnamed namespace keeps the two apart
// when both files are linked into one program.
struct DocumentCase {
    std::string label;
    json document;
    std::string expected;  // the result's compact JSON, or the error text
};

// Names the case in test output instead of its bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadsMachineDocument : public ::testing::TestWithParam<DocumentCase> {};

// Member order counts here as well, as the expected text comes from a dump with sorted keys.
TEST_P(ReadsMachineDocument, GivesTheResultOrTheReadersMessage) {
    EXPECT_EQ(read_single(GetParam().document), GetParam().expected);
}

// A missing relationships, fingerprint, heartbeatStatus or created is an error that names the
// member and the machine, and so is an updated time without an offset. Optional attributes fall
// back to null: 4294967296 is 2 to the power 32, one more than 32 bits can hold, so cores is
// unset. Empty metadata stays an empty object, unlike in a license. A leap second keeps its 60,
// and the fraction .5 is written as .500.
INSTANTIATE_TEST_SUITE_P(
    Documents, ReadsMachineDocument,
    ::testing::Values(
        DocumentCase{"full",
                     {{"data", test_support::full_machine_resource()}},
                     test_support::full_machine_result().dump()},
        DocumentCase{"bare",
                     {{"data", test_support::bare_machine_resource("m-1")}},
                     test_support::bare_machine_result("m-1").dump()},
        DocumentCase{"empty_metadata_stays_empty", bare_with_attribute("metadata", json::object()),
                     result_with("metadata", json::object()).dump()},
        DocumentCase{"null_optionals", bare_with_attribute("cores", nullptr),
                     test_support::bare_machine_result("m-1").dump()},
        DocumentCase{"unknown_heartbeat_status_kept",
                     bare_with_attribute("heartbeatStatus", "DECOMMISSIONED"),
                     result_with("heartbeat_status", "DECOMMISSIONED").dump()},
        DocumentCase{"leap_second", bare_with_attribute("created", "2016-12-31T23:59:60.5Z"),
                     result_with("created", "2016-12-31T23:59:60.500+00:00").dump()},
        DocumentCase{"no_relationships", bare_without("relationships"),
                     "JSON error: field `relationships` of machine m-1: missing"},
        DocumentCase{"no_fingerprint", bare_without("fingerprint"),
                     "JSON error: field `attributes.fingerprint` of machine m-1: missing"},
        DocumentCase{"no_heartbeat_status", bare_without("heartbeatStatus"),
                     "JSON error: field `attributes.heartbeatStatus` of machine m-1: missing"},
        DocumentCase{"no_created", bare_without("created"),
                     "JSON error: field `attributes.created` of machine m-1: missing"},
        // The service's database leaves the column null: it reads as the record's default.
        DocumentCase{"require_heartbeat_null_reads_false",
                     full_with_attribute("requireHeartbeat", nullptr),
                     full_result_with("require_heartbeat", false).dump()},
        // A count the record cannot hold reads as unset; the record is read.
        DocumentCase{"cores_beyond_32_bits", bare_with_attribute("cores", 4294967296LL),
                     test_support::bare_machine_result("m-1").dump()},
        // An optional attribute that is odd reads as unset; the machine is read.
        DocumentCase{"duration_float", bare_with_attribute("heartbeatDuration", 1.5),
                     test_support::bare_machine_result("m-1").dump()},
        DocumentCase{"metadata_array", bare_with_attribute("metadata", json::array()),
                     test_support::bare_machine_result("m-1").dump()},
        DocumentCase{"updated_without_offset",
                     bare_with_attribute("updated", "2024-01-02T03:04:05"),
                     "JSON error: field `attributes.updated` of machine m-1: invalid value: "
                     "string, expected an RFC 3339 date-time"},
        DocumentCase{"no_data", json::object(), "JSON error: missing field `data`"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
