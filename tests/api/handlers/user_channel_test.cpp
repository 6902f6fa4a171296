// The user procedures over the procedure channel against the fake licensing service.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/channel_host.hpp"
#include "support/procedure_call.hpp"

namespace {

using nlohmann::json;

TEST(UserChannel, EveryUserIsListedTextsOutsideTheTablesIncluded) {
    test_support::ChannelHost host;
    // The service lists role "user" alone unless asked for roles: every role it has is asked.
    auto listed = host.call("query", "user.list_users");
    ASSERT_TRUE(listed.ok) << listed.message;
    auto users = test_support::records_by_id(listed.data);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users["usr-admin"]["role"], "admin");
    EXPECT_EQ(users["usr-banned"]["role"], "user");
    EXPECT_EQ(users["usr-support"]["status"], "inactive");
    EXPECT_EQ(users["usr-support"]["role"], "support-agent");
    EXPECT_EQ(users["usr-support"]["last_name"], nullptr);

    // A role text the host has no entry for is asked for as given, and read as sent.
    auto auditors = host.call("query", "user.list_users", {{"roles", {"auditor"}}});
    ASSERT_TRUE(auditors.ok) << auditors.message;
    ASSERT_EQ(auditors.data.size(), 1u);
    EXPECT_EQ(auditors.data[0]["role"], "auditor");
    EXPECT_EQ(auditors.data[0]["status"], "LOCKED");
    EXPECT_EQ(auditors.data[0]["full_name"], "Ivan Petrov");

    auto banned = host.call("query", "user.list_users", {{"status", "banned"}, {"limit", 5}});
    ASSERT_TRUE(banned.ok) << banned.message;
    ASSERT_EQ(banned.data.size(), 1u);
    EXPECT_EQ(banned.data[0]["id"], "usr-banned");
}

TEST(UserChannel, AUsersLifeAgainstTheService) {
    test_support::ChannelHost host;
    auto created = host.call("mutation", "user.create_user",
                             {{"email", "new@example.org"},
                              {"first_name", "Nora"},
                              {"last_name", "Nguyen"},
                              {"role", "developer"},
                              {"permissions", {"license.read"}},
                              {"metadata", {{"team", "core"}}}});
    ASSERT_TRUE(created.ok) << created.message;
    const std::string id = created.data["id"];
    EXPECT_EQ(created.data["full_name"], "Nora Nguyen");
    EXPECT_EQ(created.data["status"], "active");
    EXPECT_EQ(created.data["role"], "developer");
    EXPECT_EQ(created.data["permissions"], json::parse(R"(["license.read"])"));

    auto read = host.call("query", "user.get_user", id);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.data, created.data);

    // A role outside the table is sent as given, and the service refuses it: nothing changes.
    auto refused = host.call("mutation", "user.update_user",
                             json::array({id, {{"last_name", "Ng"}, {"role", "Admin"}}}));
    EXPECT_EQ(refused.code, 400);
    EXPECT_EQ(refused.message, "Failed to update user: API Error API_ERROR: is invalid");
    auto updated = host.call("mutation", "user.update_user",
                             json::array({id, {{"last_name", "Ng"}, {"role", "read-only"}}}));
    ASSERT_TRUE(updated.ok) << updated.message;
    EXPECT_EQ(updated.data["full_name"], "Nora Ng");
    EXPECT_EQ(updated.data["role"], "read-only");
    // Of another role now, the user is still listed.
    auto listed = host.call("query", "user.list_users");
    ASSERT_TRUE(listed.ok) << listed.message;
    EXPECT_EQ(test_support::records_by_id(listed.data).count(id), 1u);

    auto banned = host.call("mutation", "user.ban_user", id);
    ASSERT_TRUE(banned.ok) << banned.message;
    EXPECT_EQ(banned.data["status"], "banned");
    auto unbanned = host.call("mutation", "user.unban_user", id);
    ASSERT_TRUE(unbanned.ok) << unbanned.message;
    EXPECT_EQ(unbanned.data["status"], "active");

    auto deleted = host.call("mutation", "user.delete_user", id);
    ASSERT_TRUE(deleted.ok) << deleted.message;
    EXPECT_EQ(deleted.data, json(nullptr));
    auto gone = host.call("query", "user.get_user", id);
    EXPECT_EQ(gone.code, 404);
    EXPECT_TRUE(gone.message.starts_with("Failed to fetch user: Resource not found NOT_FOUND: "))
        << gone.message;
}

// The service finds a user by its e-mail address as by its id, in one request: the address is one
// path segment, its "@" and "+" sent as they are, and found in any letter case.
TEST(UserChannel, AUserIsFoundByIdOrEmailInOneRequest) {
    test_support::ChannelHost host;
    auto created = host.call("mutation", "user.create_user", {{"email", "nora+ops@example.org"}});
    ASSERT_TRUE(created.ok) << created.message;
    const std::string id = created.data["id"];
    for (const std::string& key :
         {id, std::string("nora+ops@example.org"), std::string("Nora+Ops@Example.ORG")}) {
        SCOPED_TRACE(key);
        const auto before = host.fake.received().size();
        auto found = host.call("query", "user.get_user", key);
        ASSERT_TRUE(found.ok) << found.message;
        EXPECT_EQ(found.data, created.data);
        const auto received = host.fake.received();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back(), "GET /v1/users/" + key);
    }
    auto unknown = host.call("query", "user.get_user", "nobody@example.org");
    EXPECT_EQ(unknown.code, 404);
    EXPECT_TRUE(unknown.message.starts_with("Failed to fetch user: Resource not found NOT_FOUND: "))
        << unknown.message;
}

TEST(UserChannel, RefusalsReachThePage) {
    test_support::ChannelHost host;
    auto blank = host.call("mutation", "user.create_user", {{"email", ""}});
    EXPECT_EQ(blank.code, 400);
    EXPECT_EQ(blank.message, "Failed to create user: API Error EMAIL_BLANK: can't be blank");

    // Without the refusal this would be a DELETE of the whole collection.
    auto empty = host.call("mutation", "user.delete_user", "");
    EXPECT_EQ(empty.code, 400);
    EXPECT_EQ(empty.message, "Failed to delete user: user id is empty");
    auto listed = host.call("query", "user.list_users");
    EXPECT_EQ(listed.data.size(), 3u);

    auto unknown = host.call("mutation", "user.ban_user", "usr-nobody");
    EXPECT_EQ(unknown.code, 404);
    EXPECT_TRUE(unknown.message.starts_with("Failed to ban user: Resource not found NOT_FOUND: "))
        << unknown.message;
}

}  // namespace
