#include "api/records/user.hpp"

#include <array>

#include "api/records/resource_reader.hpp"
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
    ResourceReader read(resource, "user", kUserLogTarget);
    UserResponse out;
    out.id = resource.id;
    out.email = read.required_string("email");
    out.first_name = read.optional_string("firstName");
    out.last_name = read.optional_string("lastName");
    out.full_name = read.optional_string("fullName");
    out.status = read.required_vocabulary("status", kStatusEntries, "user status");
    out.role = read.required_vocabulary("role", kRoleEntries, "user role");
    out.permissions = read.optional_strings("permissions");
    out.metadata = read.optional_object("metadata");
    out.created = read.required_string("created");
    out.updated = read.required_string("updated");
    return read.finish(std::move(out));
}

}  // namespace api::records
