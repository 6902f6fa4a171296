/*
 * Feeds license documents to kLicenseDocuments and compares what comes back with the expected
 * text. Most cases take the bare sample, change one member of the resource and the matching member
 * of the result, and pass through read_single, which turns success and failure alike into one
 * string. A separate test reads whole lists and checks order, skipped entries and the count of
 * those skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/records/license.hpp"
#include "api/records/license_samples.hpp"
#include "api/result_text.hpp"

namespace {

using nlohmann::json;

/// The result the page receives for a single-license document, or the reading's error text.
std::string read_single(const json& document) {
    // The outcome tests false when the document as a whole cannot be read, and error() is taken
    // only then. Error texts in the table begin with "JSON error:" and results with a brace, so
    // one cannot pass for the other.
    auto record = api::records::kLicenseDocuments.one(document);
    if (!record) return keygen::display_text(record.error());
    return api::write_result_text(*record);
}

// Replaces the whole attributes object instead of merging into it. Nothing is lost, since the bare
// resource's attributes are empty. The names given here are the service's, such as maxMachines.
json with_attributes(json attributes) {
    json resource = test_support::bare_license_resource("lic-9");
    resource["attributes"] = std::move(attributes);
    return {{"data", resource}};
}

// The bare resource has no relationships member, so this adds one. Passing nullptr stores an
// explicit null, which the reader treats differently from an absent member: absent reads fine,
// null is an error.
json with_relationships(json relationships) {
    json resource = test_support::bare_license_resource("lic-9");
    resource["relationships"] = std::move(relationships);
    return {{"data", resource}};
}

// Takes the result's member name, such as group_id, not the service's spelling. The id is lic-9 to
// match the two resource builders above. A misspelt name would add a new member to the expected
// text and make the case fail.
json bare_with(const char* member, json value) {
    json result = test_support::bare_license_result("lic-9");
    result[member] = std::move(value);
    return result;
}

struct DocumentCase {
    // Also becomes the test's name through the lambda at the end of the table, so it must be
    // unique in the suite and made of letters, digits and underscores.
    std::string label;
    json document;
    std::string expected;  // the result's compact JSON, or the error text
};

// Names the case in test output instead of its bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.label;
}

// Carries no state of its own. PrintTo above has to stay in the same namespace as DocumentCase, or
// GoogleTest does not find it by argument lookup.
class ReadsLicenseDocument : public ::testing::TestWithParam<DocumentCase> {};

// Compares text, so member order counts. The expected side is dumped from nlohmann::json, which
// keeps object keys sorted, and the written result has to come out in that same order.
TEST_P(ReadsLicenseDocument, GivesTheResultOrTheReadersMessage) {
    EXPECT_EQ(read_single(GetParam().document), GetParam().expected);
}

// The cases divide members into two groups. The envelope, data, id and attributes must be present
// and of the right type, or the document fails with a message. Optional members that are odd
// become null and the license is still read: 3000000000 is above 2147483647, the largest signed
// 32-bit value, so max_machines comes out null. A relationships member may be absent but not null,
// and the type word is not checked. In dates, a fraction of .000 is dropped while .000120 keeps
// its six digits.
INSTANTIATE_TEST_SUITE_P(
    Documents, ReadsLicenseDocument,
    ::testing::Values(
        DocumentCase{"full",
                     {{"data", test_support::full_license_resource()}},
                     test_support::full_license_result().dump()},
        DocumentCase{"bare",
                     {{"data", test_support::bare_license_resource("lic-9")}},
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{
            "any_type_word",
            {{"data", {{"id", "lic-9"}, {"type", "widgets"}, {"attributes", json::object()}}}},
            test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"zero_fraction_dropped",
                     with_attributes({{"expiry", "2025-12-31T23:59:59.000Z"}}),
                     bare_with("expiry", "2025-12-31T23:59:59+00:00").dump()},
        DocumentCase{"microseconds_kept",
                     with_attributes({{"expiry", "2025-12-31T23:59:59.000120Z"}}),
                     bare_with("expiry", "2025-12-31T23:59:59.000120+00:00").dump()},
        DocumentCase{"empty_metadata_is_null", with_attributes({{"metadata", json::object()}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"null_limit_unset", with_attributes({{"maxMachines", nullptr}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"empty_strings_kept",
                     with_attributes({{"name", ""}, {"permissions", json::array()}}),
                     [] {
                         // An immediately called lambda builds the expected text because two
                         // members differ from the bare result and bare_with sets only one.
                         json r = bare_with("name", "");
                         // An empty string and an empty array stay as they are, whereas the empty
                         // metadata object in an earlier case turns into null.
                         r["permissions"] = json::array();
                         return r.dump();
                     }()},
        DocumentCase{"unknown_status_kept", with_attributes({{"status", "LAPSED"}}),
                     bare_with("status", "LAPSED").dump()},
        DocumentCase{"relationship_without_data",
                     with_relationships({{"group", {{"links", json::object()}}}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"relationship_null", with_relationships({{"owner", nullptr}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"relationship_ids",
                     with_relationships({{"group", {{"data", {{"id", "grp-1"}}}}},
                                         {"account", {{"data", {{"id", "acc-1"}, {"type", 5}}}}}}),
                     [] {
                         // Only the id inside a linkage matters: the group has no type at all and
                         // the account's type is the number 5, yet both ids are read.
                         json r = bare_with("group_id", "grp-1");
                         r["account_id"] = "acc-1";
                         return r.dump();
                     }()},
        DocumentCase{
            "repeated_member_last_wins",
            json::parse(
                R"({"data": {"id": "a", "id": "lic-9", "type": "licenses", "attributes": {}}})"),
            test_support::bare_license_result("lic-9").dump()},
        // Unreadable documents.
        DocumentCase{"no_data", json::object(), "JSON error: missing field `data`"},
        DocumentCase{"data_null",
                     {{"data", nullptr}},
                     "JSON error: invalid type: null, expected struct LicenseData"},
        DocumentCase{"data_array",
                     {{"data", json::array()}},
                     "JSON error: invalid type: sequence, expected struct LicenseData"},
        DocumentCase{"not_an_object", "ok",
                     "JSON error: invalid type: string, expected struct LicenseResponseEnvelope"},
        DocumentCase{"empty_body", nullptr,
                     "JSON error: invalid type: null, expected struct LicenseResponseEnvelope"},
        DocumentCase{"no_id",
                     {{"data", {{"type", "licenses"}, {"attributes", json::object()}}}},
                     "JSON error: field `id` of the license: missing"},
        DocumentCase{"no_attributes",
                     {{"data", {{"id", "x"}, {"type", "licenses"}}}},
                     "JSON error: field `attributes` of license x: missing"},
        DocumentCase{"null_attributes",
                     {{"data", {{"id", "x"}, {"type", "licenses"}, {"attributes", nullptr}}}},
                     "JSON error: field `attributes` of license x: invalid type: null, expected "
                     "struct LicenseAttributes"},
        DocumentCase{"null_relationships", with_relationships(nullptr),
                     "JSON error: field `relationships` of license lic-9: invalid type: null, "
                     "expected struct LicenseRelationships"},
        // An optional member that is odd reads as unset; the license is read.
        DocumentCase{"linkage_without_id",
                     with_relationships({{"policy", {{"data", {{"type", "policies"}}}}}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"linkage_id_number", with_relationships({{"policy", {{"data", {{"id", 7}}}}}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"null_metadata", with_attributes({{"metadata", nullptr}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"fraction_limit", with_attributes({{"maxMachines", 2.5}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"limit_beyond_32_bits", with_attributes({{"maxMachines", 3000000000LL}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"expiry_not_a_date", with_attributes({{"expiry", "tomorrow"}}),
                     test_support::bare_license_result("lic-9").dump()},
        DocumentCase{"suspended_string", with_attributes({{"suspended", "no"}, {"name", "n"}}),
                     bare_with("name", "n").dump()}),
    [](const auto& info) { return info.param.label; });

TEST(ReadsLicenseList, KeepsTheServiceOrderAndLeavesOutWhatDoesNotRead) {
    // The ids run b, then a, so a reader that sorted its records would fail the checks below.
    json list = {{"data", json::array({test_support::bare_license_resource("b"),
                                       test_support::bare_license_resource("a")})}};
    auto records = api::records::kLicenseDocuments.list(list);
    // ASSERT stops the test here, because the next lines dereference the outcome and index its
    // records.
    ASSERT_TRUE(records);
    ASSERT_EQ(records->records.size(), 2u);
    EXPECT_EQ(records->records[0].id, "b");
    EXPECT_EQ(records->records[1].id, "a");
    EXPECT_EQ(records->unread, 0u);

    // A number as id makes this entry unreadable. The id is required, so unlike an odd optional
    // attribute it cannot simply become null.
    const json unreadable = {{"id", 5}, {"type", "licenses"}, {"attributes", json::object()}};
    // Goes in at index 1, giving b, unreadable, a. With a readable entry after it, the test shows
    // that reading carries on past the bad one instead of stopping there.
    list["data"].insert(list["data"].begin() + 1, unreadable);
    auto broken = api::records::kLicenseDocuments.list(list);
    // One bad entry does not fail the list. It is left out of records and shows up only in the
    // unread count.
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->records.size(), 2u);
    EXPECT_EQ(broken->records[0].id, "b");
    EXPECT_EQ(broken->records[1].id, "a");
    EXPECT_EQ(broken->unread, 1u);

    // Here data is a single object, not an array. That is a fault of the document rather than of
    // one entry, so the whole reading fails instead of giving an empty list.
    auto single =
        api::records::kLicenseDocuments.list({{"data", test_support::bare_license_resource("a")}});
    ASSERT_FALSE(single);
    EXPECT_EQ(keygen::display_text(single.error()),
              "JSON error: invalid type: map, expected a sequence");
}

}  // namespace
