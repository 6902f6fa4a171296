// Users of the fake licensing service: the standard collection filtered by status and group, a
// user found by id or e-mail address, service defaults on create, ban and unban, and users to
// start with (one holding a role and a state outside the host's tables).

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {

namespace {

// What the service fills in when a create leaves an attribute out.
const json kUserDefaults = {
    {"firstName", nullptr},  {"lastName", nullptr},  {"status", "ACTIVE"},
    {"role", "user"},        {"permissions", {"*"}}, {"metadata", json::object()},
    {"lastSeenAt", nullptr}, {"banReason", nullptr},
};

/// fullName as the service derives it from the two names.
void derive_full_name(Record& user) {
    std::string full;
    for (const char* part : {"firstName", "lastName"}) {
        const json& name = user.attributes[part];
        if (!name.is_string() || name.get<std::string>().empty()) continue;
        if (!full.empty()) full += ' ';
        full += name.get<std::string>();
    }
    user.attributes["fullName"] = full.empty() ? json(nullptr) : json(full);
}

std::optional<Reply> check_user(Record& user) {
    auto email = user.attributes.find("email");
    if (email == user.attributes.end() || !email->is_string() || email->get<std::string>().empty())
        return invalid_attribute("email", "EMAIL_BLANK", "can't be blank");
    if (email->get<std::string>().find('@') == std::string::npos)
        return invalid_attribute("email", "EMAIL_INVALID", "must be a valid email");
    derive_full_name(user);
    return std::nullopt;
}

std::optional<Reply> complete_user(Record& user) {
    for (const auto& [attribute, value] : kUserDefaults.items()) {
        if (!user.attributes.contains(attribute)) user.attributes[attribute] = value;
    }
    return check_user(user);
}

const std::vector<std::string> kUserAttributes = {
    "email", "firstName", "lastName", "password", "permissions", "role", "metadata"};
const std::vector<std::string> kUserRoles = {"admin",         "developer", "sales-agent",
                                             "support-agent", "read-only", "user"};

/// A role text the service does not have is refused before the document is read.
std::optional<Reply> check_role(const json& given) {
    auto role = given.find("role");
    if (role == given.end()) return std::nullopt;
    for (const auto& known : kUserRoles)
        if (*role == known) return std::nullopt;
    return document_refusal("is invalid", "/data/attributes/role");
}

/// POST users/:id/actions/<action>: sets the state and answers the user.
RouteHandler state_action(FakeKeygen* fake, std::string status, json ban_reason) {
    return [fake, status, ban_reason](const Call& call) {
        auto user = fake->store().find("users", call.param("id"));
        if (!user) return not_found("user", call.param("id"));
        user->attributes["status"] = status;
        user->attributes["banReason"] = ban_reason;
        fake->store().replace(*user);
        Reply reply;
        reply.body = {{"data", resource_json(*fake, *fake->store().find("users", user->id))}};
        return reply;
    };
}

std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// GET users/:id: the service finds a user by its id or by its e-mail address (in any case).
RouteHandler find_user(FakeKeygen* fake) {
    return [fake](const Call& call) {
        const std::string& key = call.param("id");
        auto user = fake->store().find("users", key);
        if (!user) {
            const std::string email = lower_case(key);
            fake->store().each("users", [&](const Record& record) {
                const json& held = record.attributes.value("email", json());
                if (held.is_string() && lower_case(held.get<std::string>()) == email) user = record;
                return !user;
            });
        }
        if (!user) return not_found("user", key);
        Reply reply;
        reply.body = {{"data", resource_json(*fake, *user)}};
        return reply;
    };
}

struct SeedUser {
    const char* id;
    const char* email;
    const char* first_name;
    const char* last_name;
    const char* status;
    const char* role;
};

const std::vector<SeedUser> kSeedUsers = {
    {"usr-admin", "ada@example.org", "Ada", "Lovelace", "ACTIVE", "admin"},
    {"usr-support", "grace@example.org", "Grace", nullptr, "INACTIVE", "support-agent"},
    {"usr-banned", "mallory@example.org", nullptr, nullptr, "BANNED", "user"},
    // A role and a state the host has no text for.
    {"usr-auditor", "ivan@example.org", "Ivan", "Petrov", "LOCKED", "auditor"},
};

}  // namespace

void install_users(FakeKeygen& fake) {
    // Before the collection's own, which finds by id alone.
    fake.route("GET", "users/:id", find_user(&fake));
    install_collection(
        fake, {.type = "users",
               .singular = "user",
               .filters = {{"status", attribute_is("status")},
                           {"group", relationship_is("group")},
                           {"roles[]", attribute_is("role")}},
               .default_filters = {{"roles[]", {"user"}}},
               .create_rules = DocumentRules{.attributes = kUserAttributes,
                                             .relationships = {"group"},
                                             .required_attributes = {"email"}},
               .update_rules = DocumentRules{.attributes = kUserAttributes},
               .check_given = check_role,
               .on_create = complete_user,
               .on_update = [](const Record&, Record& after) { return check_user(after); }});
    fake.route("POST", "users/:id/actions/ban",
               state_action(&fake, "BANNED", "banned by an admin"));
    fake.route("POST", "users/:id/actions/unban", state_action(&fake, "ACTIVE", nullptr));
    for (const auto& seed : kSeedUsers) {
        Record user{.id = seed.id,
                    .type = "users",
                    .attributes = {{"email", seed.email},
                                   {"firstName", seed.first_name ? json(seed.first_name) : json()},
                                   {"lastName", seed.last_name ? json(seed.last_name) : json()},
                                   {"status", seed.status},
                                   {"role", seed.role}},
                    .relationships = json::object()};
        complete_user(user);
        fake.store().insert(std::move(user));
    }
    for (std::size_t i = 1; i <= fake.options().users; ++i) {
        const std::string n = std::to_string(i);
        Record user{
            .id = "",
            .type = "users",
            .attributes = {
                {"email", "user" + n + "@example.org"}, {"firstName", "User"}, {"lastName", n}}};
        complete_user(user);
        fake.store().insert(std::move(user));
    }
}

}  // namespace fake_keygen
