#include "api/records/user.hpp"

#include <array>

#include "api/records/record_reader.hpp"
#include "api/vocabulary.hpp"

namespace api::records {

namespace {

// Roles read the same on both sides; states travel upper-case and are shown lower-case.
constexpr std::array<VocabularyEntry, 9> kRoleEntries = {{
    {"admin", "admin"},
    {"developer", "developer"},
    {"environment", "environment"},
    {"product", "product"},
    {"license", "license"},
    {"sales-agent", "sales-agent"},
    {"support-agent", "support-agent"},
    {"read-only", "read-only"},
    {"user", "user"},
}};

constexpr std::array<VocabularyEntry, 3> kStatusEntries = {{
    {"ACTIVE", "active"},
    {"INACTIVE", "inactive"},
    {"BANNED", "banned"},
}};

}  // namespace

std::optional<UserRole> parse_user_role(std::string_view text) {
    for (std::size_t i = 0; i < kRoleEntries.size(); ++i) {
        if (kRoleEntries[i].display == text) return static_cast<UserRole>(i);
    }
    return std::nullopt;
}

std::string_view user_role_text(UserRole role) {
    return kRoleEntries[static_cast<std::size_t>(role)].service;
}

std::optional<UserStatus> parse_user_status(std::string_view text) {
    for (std::size_t i = 0; i < kStatusEntries.size(); ++i) {
        if (kStatusEntries[i].display == text) return static_cast<UserStatus>(i);
    }
    return std::nullopt;
}

std::string_view user_status_service_text(UserStatus status) {
    return kStatusEntries[static_cast<std::size_t>(status)].service;
}

tl::expected<UserResponse, keygen::ClientError> UserResponse::from_resource(
    const keygen::Resource& resource) {
    RecordReader read = RecordReader::attributes_of(resource, kUserLogTarget);
    UserResponse out;
    out.id = resource.id;
    out.email = read.text("email");
    out.first_name = read.optional_text("firstName");
    out.last_name = read.optional_text("lastName");
    out.full_name = read.optional_text("fullName");
    out.status = read.vocabulary("status", kStatusEntries, "user status");
    out.role = read.vocabulary("role", kRoleEntries, "user role");
    out.permissions = read.optional_texts("permissions");
    out.metadata = read.optional_object("metadata");
    out.created = read.text("created");
    out.updated = read.text("updated");
    if (auto read_all = read.finish(); !read_all) return tl::unexpected(read_all.error());
    return out;
}

}  // namespace api::records
