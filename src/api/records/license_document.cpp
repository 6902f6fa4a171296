#include "api/records/license_document.hpp"

#include <array>

#include "api/records/json_reader.hpp"
#include "api/vocabulary.hpp"

namespace api::records {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::license";

// The status words the service documents; the host keeps each as sent.
constexpr std::array<VocabularyEntry, 6> kLicenseStatuses{{
    {"ACTIVE", "ACTIVE"},
    {"INACTIVE", "INACTIVE"},
    {"EXPIRING", "EXPIRING"},
    {"EXPIRED", "EXPIRED"},
    {"SUSPENDED", "SUSPENDED"},
    {"BANNED", "BANNED"},
}};

Read<void> read_attributes(const json& value, LicenseRecord& r) {
    auto attributes = ObjectReader::open(value, "LicenseAttributes");
    if (!attributes) return tl::unexpected(attributes.error());
    const auto& a = *attributes;
    QUORLAN_READ_INTO(r.key, a.optional_string("key"));
    QUORLAN_READ_INTO(r.name, a.optional_string("name"));
    QUORLAN_READ_INTO(r.expiry, a.optional_datetime("expiry"));
    QUORLAN_READ_INTO(r.status, a.optional_string("status"));
    QUORLAN_READ_INTO(r.uses, a.optional_i32("uses"));
    QUORLAN_READ_INTO(r.max_machines, a.optional_i32("maxMachines"));
    QUORLAN_READ_INTO(r.max_cores, a.optional_i32("maxCores"));
    QUORLAN_READ_INTO(r.max_uses, a.optional_i32("maxUses"));
    QUORLAN_READ_INTO(r.max_processes, a.optional_i32("maxProcesses"));
    QUORLAN_READ_INTO(r.max_users, a.optional_i32("maxUsers"));
    QUORLAN_READ_INTO(r.is_protected, a.optional_bool("protected"));
    QUORLAN_READ_INTO(r.suspended, a.optional_bool("suspended"));
    QUORLAN_READ_INTO(r.permissions, a.optional_strings("permissions"));
    // Unlike the other attributes, a null metadata is refused; an empty map reads as unset.
    if (const json* metadata = a.find("metadata")) {
        if (!metadata->is_object()) return invalid_type(*metadata, "a map");
        if (!metadata->empty()) r.metadata = *metadata;
    }
    return {};
}

Read<void> read_relationships(const json& value, LicenseRecord& r) {
    auto relationships = ObjectReader::open(value, "LicenseRelationships");
    if (!relationships) return tl::unexpected(relationships.error());
    QUORLAN_READ_INTO(r.policy, relationship_id(*relationships, "policy"));
    QUORLAN_READ_INTO(r.account_id, relationship_id(*relationships, "account"));
    QUORLAN_READ_INTO(r.product_id, relationship_id(*relationships, "product"));
    QUORLAN_READ_INTO(r.group_id, relationship_id(*relationships, "group"));
    QUORLAN_READ_INTO(r.owner_id, relationship_id(*relationships, "owner"));
    return {};
}

Read<LicenseRecord> read_license_data(const json& value) {
    auto data = ObjectReader::open(value, "LicenseData");
    if (!data) return tl::unexpected(data.error());
    LicenseRecord r;
    QUORLAN_READ_INTO(r.id, data->required_string("id"));
    if (auto type = data->required_string("type"); !type) return tl::unexpected(type.error());
    auto attributes = data->require("attributes");
    if (!attributes) return tl::unexpected(attributes.error());
    if (auto read = read_attributes(**attributes, r); !read) return tl::unexpected(read.error());
    if (const json* relationships = data->find("relationships")) {
        if (auto read = read_relationships(*relationships, r); !read)
            return tl::unexpected(read.error());
    }
    if (r.status) {
        r.status = read_vocabulary(kLicenseStatuses, *r.status, "license status", r.id, kLogTarget);
    }
    return r;
}

}  // namespace

tl::expected<LicenseRecord, keygen::ClientError> read_license_document(const json& document) {
    return read_single_document<LicenseRecord>(document, "LicenseResponseEnvelope",
                                               read_license_data);
}

tl::expected<std::vector<LicenseRecord>, keygen::ClientError> read_license_list_document(
    const json& document) {
    return read_list_document<LicenseRecord>(document, "LicenseListEnvelope", read_license_data);
}

}  // namespace api::records
