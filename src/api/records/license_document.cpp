/*
 * Turns one license resource of the service's JSON into a LicenseRecord, for single and list
 * documents alike. The reading function fills the record member by member through nested record
 * readers, and asks for the outcome of all those reads once, at the end. The document reader at
 * the bottom joins that function with the names of the two envelopes it can meet.
 */
#include "api/records/license_document.hpp"

#include <array>

#include "api/vocabulary.hpp"

namespace api::records {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::license";

// The status words the service documents; the host keeps each as sent.
constexpr auto kLicenseStatuses =
    same_on_both_sides({"ACTIVE", "INACTIVE", "EXPIRING", "EXPIRED", "SUSPENDED", "BANNED"});

tl::expected<LicenseRecord, keygen::ClientError> read_license_data(const jsonio::JsonValue& value) {
    LicenseRecord r;
    // The record's id is handed to the reader here; no later line sets it.
    RecordReader data = RecordReader::resource(value, "LicenseData", kLogTarget, r.id);
    RecordReader a = data.record("attributes", "LicenseAttributes");
    r.key = a.optional_text("key");
    r.name = a.optional_text("name");
    r.expiry = a.optional_datetime("expiry");
    r.status = a.optional_vocabulary("status", kLicenseStatuses, "license status");
    r.uses = a.optional_int32("uses");
    r.max_machines = a.optional_int32("maxMachines");
    r.max_cores = a.optional_int32("maxCores");
    r.max_uses = a.optional_int32("maxUses");
    r.max_processes = a.optional_int32("maxProcesses");
    r.max_users = a.optional_int32("maxUsers");
    // The member is called is_protected because protected is a C++ keyword.
    r.is_protected = a.optional_flag("protected");
    r.suspended = a.optional_flag("suspended");
    r.permissions = a.optional_texts("permissions");
    // Unlike the other attributes, a null metadata is refused; an empty map reads as unset.
    if (a.has("metadata")) {
        if (json metadata = a.object("metadata"); !metadata.empty())
            r.metadata = std::move(metadata);
    }
    // The whole block may be absent, in which case these five members stay as the record was
    // created.
    if (auto relationships = data.optional_record("relationships", "LicenseRelationships")) {
        r.policy = relationships->relationship_id("policy");
        r.account_id = relationships->relationship_id("account");
        r.product_id = relationships->relationship_id("product");
        r.group_id = relationships->relationship_id("group");
        r.owner_id = relationships->relationship_id("owner");
    }
    // The reads above are not checked one by one, so the record must not be handed out before
    // finish() has answered. On an error the partly filled record is dropped.
    if (auto done = data.finish(); !done) return tl::unexpected(std::move(done.error()));
    return r;
}

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this source file.
const DocumentReader<LicenseRecord> kLicenseDocuments{"LicenseResponseEnvelope",
                                                      "LicenseListEnvelope", read_license_data};

}  // namespace api::records
