// What every module's procedures share in front of the fake licensing service, which answers as
// the service does: lists page as the service allows, a refused token and a missing account read
// alike in every module.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "api/datetime.hpp"
#include "support/channel_host.hpp"

namespace {

using nlohmann::json;
using test_support::ChannelHost;

// The role filter that closes each user.list_users query, percent-encoded: %5B%5D is [], so it
// decodes to roles[]=admin&roles[]=developer and so on for six roles. Requests are compared as
// whole strings, so the order of the roles counts as well.
const std::string kAllRoles =
    "roles%5B%5D=admin&roles%5B%5D=developer&roles%5B%5D=sales-agent&roles%5B%5D=support-agent&"
    "roles%5B%5D=read-only&roles%5B%5D=user";

// One list procedure and the exact requests it must send. The queries are compared character by
// character, so they fix the order of the parameters too, and that differs: products send the size
// before the cursor, licenses the cursor before the size.
struct ListCase {
    std::string path;
    // Opens the message of a refusal and is followed by a colon and the reason.
    std::string context;
    // The URL segment after /v1/, which is also written with hyphens where the procedure's path
    // has underscores.
    std::string collection;
    // The query sent for page_size 1 alone, and for page_size 1 after a cursor ("<id>").
    std::string sized_query;
    // Must contain the marker <id>, which with_id replaces with the id of the first record.
    std::string cursor_query;
    // The first two records, newest first.
    std::string first;
    // Has to follow first directly in the service's order, since it is the whole page expected
    // after the cursor.
    std::string second;
    // The code the refusal reads under: the license module names the status instead.
    std::string refusal_code = "PARAMETER_INVALID";
};

// Needs kAllRoles to be built already, because the user row joins it into its queries; within one
// source file, constants are initialized in the order they are defined. The license row alone
// gives a seventh value, and the other rows keep the default refusal code.
const std::vector<ListCase> kLists = {
    {"product.list_products", "Failed to fetch products", "products",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1", "page%5Bsize%5D=1&page%5Bcursor%5D=<id>", "prod-server",
     "prod-web"},
    {"policy.list_policies", "Failed to fetch policies", "policies",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1", "page%5Bsize%5D=1&page%5Bcursor%5D=<id>", "pol-future",
     "pol-double"},
    {"license.list_licenses", "Failed to fetch licenses", "licenses",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1", "page%5Bcursor%5D=<id>&page%5Bsize%5D=1", "lic-legacy",
     "lic-studio", "400"},
    {"machine.list_machines", "Failed to fetch machines", "machines",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1", "page%5Bcursor%5D=<id>&page%5Bsize%5D=1", "mach-render",
     "mach-build"},
    {"user.list_users", "Failed to fetch users", "users",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1&" + kAllRoles,
     "page%5Bsize%5D=1&page%5Bcursor%5D=<id>&" + kAllRoles, "usr-banned", "usr-support"},
    {"webhook_endpoint.list_webhook_endpoints", "Failed to fetch webhook endpoints",
     "webhook-endpoints", "page%5Bnumber%5D=1&page%5Bsize%5D=1",
     "page%5Bcursor%5D=<id>&page%5Bsize%5D=1", "wh-ep-usage", "wh-ep-all"},
    {"webhook_events.list_webhook_events", "Failed to fetch webhook events", "webhook-events",
     "page%5Bnumber%5D=1&page%5Bsize%5D=1", "page%5Bcursor%5D=<id>&page%5Bsize%5D=1",
     "wh-ev-queued", "wh-ev-failed"},
};

// Replaces the four characters of the marker: "page%5Bcursor%5D=<id>&page%5Bsize%5D=1" with
// lic-legacy becomes "page%5Bcursor%5D=lic-legacy&page%5Bsize%5D=1". The query is taken by value,
// so the shared table stays as it is. A query without the marker makes replace throw
// std::out_of_range, because find then returns npos.
std::string with_id(std::string query, const std::string& id) {
    query.replace(query.find("<id>"), 4, id);
    return query;
}

// Keeps the order of the records, so comparing two results checks both which records came back and
// how they were sorted. Each record needs a string id, since the conversion to std::string throws
// for other kinds.
std::vector<std::string> ids_of(const json& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record["id"]);
    return ids;
}

TEST(ListPaging, ASizeGoesWithPageOneAndACursorWithNoNumberInEveryModule) {
    ChannelHost host;
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.path);
        // No page number is given here, yet the expected query carries number 1 beside the size.
        auto sized = host.call("query", c.path, {{"page_size", 1}});
        ASSERT_TRUE(sized.ok) << sized.message;
        EXPECT_EQ(ids_of(sized.data), std::vector<std::string>{c.first});
        // The log's last entry belongs to the call just made, so it has to be read before the next
        // call adds its own.
        EXPECT_EQ(host.fake.received().back(), "GET /v1/" + c.collection + "?" + c.sized_query);

        // The page after the first record, even when a page number is given too.
        auto after =
            host.call("query", c.path, {{"page_size", 1}, {"page_number", 7}, {"cursor", c.first}});
        ASSERT_TRUE(after.ok) << after.message;
        // With a page size of 1, the page after the first record is exactly the second one. Had
        // page number 7 been followed instead of the cursor, another record or none would come
        // back.
        EXPECT_EQ(ids_of(after.data), std::vector<std::string>{c.second});
        EXPECT_EQ(host.fake.received().back(),
                  "GET /v1/" + c.collection + "?" + with_id(c.cursor_query, c.first));

        // No cursor is given, so the number counts, and 101 is the first value past the allowed
        // range of 1 to 100.
        auto beyond = host.call("query", c.path, {{"page_size", 1}, {"page_number", 101}});
        EXPECT_EQ(beyond.code, 400);
        EXPECT_EQ(beyond.message,
                  c.context + ": API Error " + c.refusal_code +
                      ": page number must be a number between 1 and 100 (got 101, please use "
                      "cursor-based pagination instead)");
    }
}

// Page 100 is the last a number reaches; the cursor of its last record goes on from there.
TEST(ListPaging, LicensesPastPageOneHundredFollowTheCursor) {
    // The generated licenses are numbered up to 2010, the highest being the newest, and two older
    // ones come after them in the list: 2012 records in all.
    ChannelHost host({.licenses = 2010});
    auto last_numbered =
        host.call("query", "license.list_licenses", {{"page_size", 20}, {"page_number", 100}});
    ASSERT_TRUE(last_numbered.ok) << last_numbered.message;
    ASSERT_EQ(last_numbered.data.size(), 20u);
    // The 99 pages before this one hold 99 * 20 = 1980 records, so page 100 starts at License 2010
    // - 1980 = 30 and ends 19 further on, at License 11.
    EXPECT_EQ(last_numbered.data[0]["name"], "License 30");
    EXPECT_EQ(last_numbered.data[19]["name"], "License 11");

    // Twelve records are left, fewer than the page size of 20, so one call reaches the end of the
    // list.
    auto rest = host.call("query", "license.list_licenses",
                          {{"page_size", 20}, {"cursor", last_numbered.data[19]["id"]}});
    ASSERT_TRUE(rest.ok) << rest.message;
    std::vector<std::string> names;
    for (const auto& license : rest.data) names.push_back(license["name"]);
    std::vector<std::string> expected;
    for (int i = 10; i >= 1; --i) expected.push_back("License " + std::to_string(i));
    // The two licenses that are not generated are the oldest and therefore close the list.
    expected.insert(expected.end(), {"Legacy seat", "Studio seat"});
    EXPECT_EQ(names, expected);
}

struct NullCase {
    std::string path;       // the list procedure
    std::string type;       // the service's collection
    std::string id;         // the record left with a null
    std::string attribute;  // the service's name
    std::string member;     // the record's member
    // The check reads an absent member as null. A row with null therefore accepts both forms,
    // while a row with false demands that the flag is written. The value depends on the record and
    // not on the attribute's name: protected reads as false in a policy and as null in a license.
    json reads_as;          // a required flag's default, or null for an optional value
};

// A boolean or number the service's database leaves null reads as the record's default; the
// list it is in reads whole.
TEST(NullAttributes, ReadAsTheRecordsDefaultAndNeverSinkAList) {
    const NullCase cases[] = {
        {"policy.list_policies", "policies", "pol-double", "protected", "protected", false},
        {"policy.list_policies", "policies", "pol-floating", "floating", "floating", false},
        {"policy.list_policies", "policies", "pol-floating", "requireHeartbeat",
         "require_heartbeat", false},
        {"policy.list_policies", "policies", "pol-burst-15", "requireCheckIn", "require_check_in",
         false},
        {"policy.list_policies", "policies", "pol-standard", "strict", "strict", false},
        {"policy.list_policies", "policies", "pol-standard", "encrypted", "encrypted", false},
        {"policy.list_policies", "policies", "pol-standard", "usePool", "use_pool", false},
        {"policy.list_policies", "policies", "pol-standard", "maxMachines", "max_machines",
         nullptr},
        {"policy.list_policies", "policies", "pol-standard", "duration", "duration", nullptr},
        {"machine.list_machines", "machines", "mach-build", "requireHeartbeat", "require_heartbeat",
         false},
        {"machine.list_machines", "machines", "mach-build", "cores", "cores", nullptr},
        {"license.list_licenses", "licenses", "lic-studio", "protected", "protected", nullptr},
        {"license.list_licenses", "licenses", "lic-studio", "suspended", "suspended", nullptr},
        {"license.list_licenses", "licenses", "lic-studio", "uses", "uses", nullptr},
        {"license.list_licenses", "licenses", "lic-studio", "maxMachines", "max_machines", nullptr},
        {"webhook_events.list_webhook_events", "webhook-events", "wh-ev-failed", "lastResponseCode",
         "last_response_code", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + c.attribute);
        // A fresh host for each row keeps one null from being present when the next row is
        // checked.
        ChannelHost host;
        auto before = host.call("query", c.path, {{"page_size", 100}});
        ASSERT_TRUE(before.ok) << before.message;
        // Writes the null straight into the fake's store, without going through a procedure. It is
        // asserted because the checks below prove nothing unless the null is in place.
        ASSERT_TRUE(host.fake.store().set_attribute(c.type, c.id, c.attribute, nullptr));
        auto listed = host.call("query", c.path, {{"page_size", 100}});
        ASSERT_TRUE(listed.ok) << listed.message;
        // The same ids in the same order as before the change show that the record with the null
        // was neither dropped nor moved.
        EXPECT_EQ(ids_of(listed.data), ids_of(before.data));
        const auto record =
            std::find_if(listed.data.begin(), listed.data.end(),
                         [&c](const json& listed_record) { return listed_record["id"] == c.id; });
        // Has to stop the test on failure, since the next check dereferences the iterator.
        ASSERT_NE(record, listed.data.end());
        // An optional value may be written as null or left out.
        EXPECT_EQ(record->value(c.member, json()), c.reads_as);
    }
}

struct ModuleCase {
    std::string kind;
    std::string path;
    // What the procedure is called with: null where it takes no input, otherwise the id of a
    // record as a plain string.
    json input;
    // Names the step that fails first. With a refused token, a procedure that fetches before it
    // changes anything reports the fetch, so product.delete_product reads "Failed to find
    // product", while user.delete_user reads "Failed to delete user".
    std::string context;
};

// One procedure of each kind of request each module makes: lists, reads, the license module's
// own request, fetch-then-change, and the two kinds of deletion.
const std::vector<ModuleCase> kServiceCalls = {
    {"query", "product.list_products", nullptr, "Failed to fetch products"},
    {"mutation", "product.delete_product", "prod-web", "Failed to find product"},
    {"query", "policy.get_policy", "pol-standard", "Failed to fetch policy"},
    {"query", "license.list_licenses", nullptr, "Failed to fetch licenses"},
    {"mutation", "license.suspend_license", "lic-studio", "Failed to suspend license"},
    {"mutation", "license.revoke_license", "lic-studio", "Failed to revoke license"},
    {"query", "license.get_license_machines", "lic-studio", "Failed to fetch machines"},
    {"mutation", "machine.reset_machine_heartbeat", "mach-build", "Failed to find machine"},
    {"query", "user.list_users", nullptr, "Failed to fetch users"},
    {"mutation", "user.delete_user", "usr-banned", "Failed to delete user"},
    {"query", "webhook_endpoint.list_webhook_endpoints", nullptr,
     "Failed to fetch webhook endpoints"},
    {"mutation", "webhook_events.retry_webhook_event", "wh-ev-failed",
     "Failed to find webhook event"},
};

TEST(ServiceCalls, ARefusedTokenIsNamedAsSuchInEveryModule) {
    ChannelHost host;
    // Revokes the very token the fake was set up with. Each call below is then refused, so the
    // deletions in the table change nothing and one host can serve all the rows.
    host.fake.set_token(host.fake.options().token, fake_keygen::TokenState::Revoked);
    for (const auto& c : kServiceCalls) {
        SCOPED_TRACE(c.path);
        auto answer = host.call(c.kind, c.path, c.input);
        EXPECT_EQ(answer.code, 401);
        EXPECT_EQ(answer.message, c.context +
                                      ": The account's API token was refused (TOKEN_INVALID): You "
                                      "must be authenticated to complete the request");
    }
}

TEST(ServiceCalls, ARateLimitRefusalSaysWhenTheServiceTakesTheNextRequest) {
    ChannelHost host;
    for (const auto& [path, context] :
         {std::pair{"product.list_products", "Failed to fetch products"},
          std::pair{"license.list_licenses", "Failed to fetch licenses"}}) {
        SCOPED_TRACE(path);
        // Set again for each path, so that each round has one request to spend and its own minute.
        host.fake.limit_requests(1);
        auto taken = host.call("query", path);
        ASSERT_TRUE(taken.ok) << taken.message;
        // Read before the refused call, so the time named in the refusal cannot fall before it
        // unless the service names a moment already past.
        const std::int64_t asked = std::time(nullptr);
        auto refused = host.call("query", path);
        // The refusal arrives as a plain 500; the number alone does not tell a rate limit from
        // other failures, so the message has to.
        EXPECT_EQ(refused.code, 500);
        const std::string said =
            std::string(context) + ": Rate limit exceeded: the service allows the next request at ";
        // Asserted before the cut below, because substr throws when the message is shorter than
        // the expected opening.
        ASSERT_TRUE(refused.message.starts_with(said)) << refused.message;
        // Everything after the opening must parse as one timestamp, so no text may follow it.
        auto at = api::parse_rfc3339(refused.message.substr(said.size()));
        ASSERT_TRUE(at.has_value()) << refused.message;
        // The end of the service's minute, which began with the limit.
        EXPECT_GE(at->seconds, asked);
        // The minute starts before asked is read, so it ends at most 60 seconds after asked. With
        // the limit set at second 1000 and asked at 1002, the end at 1060 lies between 1002 and
        // 1062.
        EXPECT_LE(at->seconds, asked + 60);
    }
}

TEST(ServiceCalls, WithoutAnActiveAccountNothingIsSent) {
    ChannelHost host;
    auto cleared = host.call("mutation", "settings.clear_all_accounts");
    ASSERT_TRUE(cleared.ok) << cleared.message;
    // A copy of the log, taken after the accounts are cleared so that whatever the clearing itself
    // sent is not counted against the calls below.
    const auto sent_before = host.fake.received();
    // Copied so that the two service_info rows join this test alone and the shared table keeps its
    // rows.
    std::vector<ModuleCase> calls = kServiceCalls;
    calls.push_back(
        {"query", "service_info.get_service_info", nullptr, "Failed to get service info"});
    calls.push_back({"query", "service_info.supports_product_code", nullptr,
                     "Failed to check product code support"});
    for (const auto& c : calls) {
        SCOPED_TRACE(c.path);
        auto answer = host.call(c.kind, c.path, c.input);
        EXPECT_EQ(answer.code, 401);
        EXPECT_EQ(answer.message, c.context + ": No active account");
    }
    // Compares the whole log at the end, so a request sent by any of the calls shows up here even
    // if its answer looked right.
    EXPECT_EQ(host.fake.received(), sent_before);
}

}  // namespace
