#include "api/records/user.hpp"

#include <array>

#include "api/records/paging.hpp"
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

constexpr ResourceShape kShape{.collection = "users",
                               .log_target = kUserLogTarget,
                               .data_name = "UserData",
                               .attributes_name = "UserAttributes"};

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

namespace {}  // namespace

const DocumentReader<UserResponse> kUserDocuments{
    "UserDocument", "UserListDocument", &read_described<UserResponse, kShape, UserFields::list>};

tl::expected<keygen::QueryPairs, keygen::ClientError> user_list_query(
    const ListUsersFiltersDto& in) {
    keygen::QueryPairs pairs;
    if (in.status) {
        if (auto status = parse_user_status(*in.status)) {
            pairs.emplace_back("status", std::string(user_status_service_text(*status)));
        }
    }
    if (in.assigned) pairs.emplace_back("assigned", *in.assigned ? "true" : "false");
    append_given(pairs, "product", in.product);
    append_given(pairs, "group", in.group);
    // A role the host does not know goes as given: the service accepts or refuses it.
    if (in.roles && !in.roles->empty()) {
        for (const auto& role : *in.roles) pairs.emplace_back("roles[]", role);
    } else {
        for (auto role : kListedUserRoles) pairs.emplace_back("roles[]", role);
    }
    if (in.metadata) {
        for (const auto& [key, value] : in.metadata->items()) {
            auto text = metadata_query_value(value);
            if (!text) return tl::unexpected(std::move(text.error()));
            pairs.emplace_back("metadata[" + key + "]", std::move(*text));
        }
    }
    return list_query(paging_of(in), PagingOrder::SizeFirst, std::move(pairs));
}

json user_create_document(const CreateUserRequestDto& in) {
    return resource_document_of<Slot::Create>(in, kShape, UserFields::list);
}

json user_update_document(const std::string& id, const UpdateUserRequestDto& in) {
    json document = resource_document_of<Slot::Update>(in, kShape, UserFields::list);
    document["data"]["id"] = id;
    return document;
}

}  // namespace api::records
