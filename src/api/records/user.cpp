#include "api/records/user.hpp"

#include <array>

#include "api/vocabulary.hpp"

namespace api::records {

namespace {

// Roles read the same on both sides; states travel upper-case and are shown lower-case.
constexpr std::string_view kRoleTexts[] = {"admin",         "developer", "environment",
                                           "product",       "license",   "sales-agent",
                                           "support-agent", "read-only", "user"};
constexpr auto kRoleEntries = same_on_both_sides(kRoleTexts);

constexpr std::array<VocabularyEntry, 3> kStatusEntries = {{
    {"ACTIVE", "active"},
    {"INACTIVE", "inactive"},
    {"BANNED", "banned"},
}};

/// A metadata filter value as the query carries it; containers and null have no text.
tl::expected<std::string, keygen::ClientError> metadata_query_value(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    // nlohmann writes integers in digits and other numbers in their shortest round-trip form,
    // keeping the zero fraction of a whole value.
    if (value.is_number()) return value.dump();
    return tl::unexpected(
        keygen::ClientError::with_text(keygen::ClientErrorKind::UrlEncode, "unsupported value"));
}

}  // namespace

const Vocabulary kUserRoleTexts{"user role", kRoleEntries};
const Vocabulary kUserStatusTexts{"user status", kStatusEntries};

std::optional<UserRole> parse_user_role(std::string_view text) {
    for (std::size_t i = 0; i < kRoleEntries.size(); ++i) {
        if (kRoleEntries[i].display == text) return static_cast<UserRole>(i);
    }
    return std::nullopt;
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

const DocumentReader<UserResponse> kUserDocuments = documents_of<UserResponse>();

std::optional<keygen::ClientError> write_user_status(keygen::QueryPairs& query,
                                                     std::string_view name,
                                                     const std::optional<std::string>& status) {
    if (!status) return std::nullopt;
    if (auto known = parse_user_status(*status))
        query.emplace_back(std::string(name), std::string(user_status_service_text(*known)));
    return std::nullopt;
}

std::optional<keygen::ClientError> write_user_roles(
    keygen::QueryPairs& query, std::string_view name,
    const std::optional<std::vector<std::string>>& roles) {
    // A role the host does not know goes as given: the service accepts or refuses it.
    if (roles && !roles->empty()) {
        for (const auto& role : *roles) query.emplace_back(std::string(name), role);
    } else {
        for (auto role : kListedUserRoles) query.emplace_back(std::string(name), role);
    }
    return std::nullopt;
}

std::optional<keygen::ClientError> write_metadata_texts(
    keygen::QueryPairs& query, std::string_view name,
    const std::optional<nlohmann::json>& metadata) {
    if (!metadata) return std::nullopt;
    for (const auto& [key, value] : metadata->items()) {
        auto text = metadata_query_value(value);
        if (!text) return std::move(text.error());
        query.emplace_back(std::string(name) + "[" + key + "]", std::move(*text));
    }
    return std::nullopt;
}

json user_update_document(const std::string& id, const UpdateUserRequestDto& in) {
    json document = document_of(in);
    document["data"]["id"] = id;
    return document;
}

}  // namespace api::records
