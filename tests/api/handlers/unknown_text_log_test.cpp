// A text outside the host's tables is reported once, at Warn, under the handler's target and with
// the resource's id; texts the host knows are not reported.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "logging/backend.hpp"
#include "support/log_capture.hpp"
#include "support/procedure_call.hpp"
#include "support/recording_server.hpp"

namespace {

using nlohmann::json;

struct LogCase {
    std::string name;
    // Builds the router of a single handler module, which is why `key` carries no prefix such as
    // `user.`.
    api::RpcRouter (*module)();
    std::string key;
    json resource;
    std::string target;
    // Listed in the order the handler reports them, since the test compares by index. Empty means
    // that no record at Warn or above may appear.
    std::vector<std::string> reported;  // the unknown texts, one record each
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

// Serves both the table test and the plain test below. A new server and log capture exist for each
// test, so the records counted come from that test's own calls.
class UnknownTextLog : public testing::TestWithParam<LogCase> {
  protected:
    void SetUp() override { test_support::point_client_at(server.base_url()); }
    test_support::RecordingServer server;
    test_support::LogCapture log{logging::Level::Warn};
};

TEST_P(UnknownTextLog, ReportsEachUnknownTextOnceWithTheResourceId) {
    const auto& c = GetParam();
    // `json::array` is spelled out because a brace list with one element can be taken as a copy of
    // that element instead of an array holding it.
    server.respond({.body = json{{"data", json::array({c.resource})}}.dump()});
    auto answer =
        test_support::call_procedure(c.module(), api::RpcProcedureKind::Query, c.key, nullptr);
    ASSERT_TRUE(answer.ok) << answer.message;
    auto logged = log.entries();
    // An exact count catches a text reported twice as well as one not reported. It also has to
    // stop the test, as the loop indexes `reported` by the number of log entries.
    ASSERT_EQ(logged.size(), c.reported.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
        const std::string& message = logged[i].message;
        EXPECT_EQ(logged[i].level, spdlog::level::warn);
        EXPECT_EQ(logged[i].target, c.target);
        // `resource` is const here, and reading a missing key of a const json is undefined, so
        // each builder below has to set a string `id`.
        EXPECT_NE(message.find(c.resource["id"].get<std::string>()), std::string::npos) << message;
        // The quotes are part of the search, so the text has to appear whole and not merely inside
        // a longer word.
        EXPECT_NE(message.find("\"" + c.reported[i] + "\""), std::string::npos) << message;
    }
}

// Status and role are the two texts that vary. Matching is by exact case: "Admin" counts as
// unknown in the table, although the host has a role "admin".
json user(const std::string& status, const std::string& role) {
    return {{"id", "usr-7"},
            {"type", "users"},
            {"attributes",
             {{"email", "e@x"},
              {"status", status},
              {"role", role},
              {"created", "c"},
              {"updated", "u"}}}};
}

// Subscriptions are reported before the algorithm, whatever their place in the JSON: the table
// expects "ecdsa-p256" last, after both unknown names. "*" is known and gives no record.
json endpoint(const std::string& algorithm, const std::vector<std::string>& subscriptions) {
    return {{"id", "wh-ep-7"},
            {"type", "webhook-endpoints"},
            {"attributes",
             {{"url", "https://h"},
              {"subscriptions", subscriptions},
              {"signatureAlgorithm", algorithm},
              {"created", "2024-05-01T12:30:00Z"},
              {"updated", "2024-05-01T12:30:00Z"}}}};
}

// The event name "product.created" is reported when an endpoint subscribes to it, but the event
// cases expect no record for it; here it is the delivery status that is checked.
json event(const std::string& status) {
    return {{"id", "wh-ev-7"},
            {"type", "webhook-events"},
            {"attributes",
             {{"endpoint", "https://h"},
              {"payload", nullptr},
              {"event", "product.created"},
              {"status", status},
              {"created", "2024-05-01T12:30:00Z"},
              {"updated", "2024-05-01T12:30:00Z"}}}};
}

// These strings have to stay above `kCases`, which copies them while static objects are set up:
// within one source file that happens in order of definition.
const std::string kUserTarget = "quorlan_lib::api::handlers::user";
const std::string kEndpointTarget = "quorlan_lib::api::handlers::webhook_endpoint";
const std::string kEventTarget = "quorlan_lib::api::handlers::webhook_event";

const std::vector<LogCase> kCases = {
    {"KnownUser",
     api::handlers::user_router,
     "list_users",
     user("BANNED", "read-only"),
     kUserTarget,
     {}},
    {"UnknownRole",
     api::handlers::user_router,
     "list_users",
     user("ACTIVE", "auditor"),
     kUserTarget,
     {"auditor"}},
    {"UnknownStateAndRole",
     api::handlers::user_router,
     "list_users",
     user("LOCKED", "Admin"),
     kUserTarget,
     {"LOCKED", "Admin"}},
    {"KnownEndpoint",
     api::handlers::webhook_endpoint_router,
     "list_webhook_endpoints",
     endpoint("RSA_2048_PSS_SHA256", {"*", "user.banned"}),
     kEndpointTarget,
     {}},
    {"UnknownAlgorithmAndNames",
     api::handlers::webhook_endpoint_router,
     "list_webhook_endpoints",
     endpoint("ecdsa-p256", {"license.usage.incremented", "*", "product.created"}),
     kEndpointTarget,
     {"license.usage.incremented", "product.created", "ecdsa-p256"}},
    {"KnownEvent",
     api::handlers::webhook_event_router,
     "list_webhook_events",
     event("FAILED"),
     kEventTarget,
     {}},
    {"UnknownDeliveryState",
     api::handlers::webhook_event_router,
     "list_webhook_events",
     event("QUEUED"),
     kEventTarget,
     {"QUEUED"}},
};

// Every list load reads the same answer again: a text is reported the first time only, whichever
// record carries it, and another unknown text still is.
TEST_F(UnknownTextLog, ReportsATextOnceAcrossRecordsAndLoads) {
    // A plain TEST_F on a parameterised fixture runs once and has no parameter, so `GetParam()`
    // can't be used here. The second endpoint repeats the algorithm of the first and adds an
    // unknown event name of its own.
    json second = endpoint("ecdsa-p256", {"license.usage.incremented"});
    second["id"] = "wh-ep-8";
    server.respond({.body = json{{"data", {endpoint("ecdsa-p256", {}), second}}}.dump()});
    // Three loads of two endpoints read the algorithm six times and the event name three times,
    // yet two records are expected in all.
    for (int load = 0; load < 3; ++load) {
        auto answer = test_support::call_procedure(api::handlers::webhook_endpoint_router(),
                                                   api::RpcProcedureKind::Query,
                                                   "list_webhook_endpoints", nullptr);
        ASSERT_TRUE(answer.ok) << answer.message;
    }
    const std::string target = kEndpointTarget;
    // The algorithm is logged for wh-ep-7, the first to carry it, and wh-ep-8 appears for its
    // event name alone. The table above expects reports of these same texts, so what was reported
    // in one test must not silence another.
    EXPECT_EQ(log.piped_records(),
              (std::vector<std::string>{
                  "warning|" + target +
                      "|Unknown signature algorithm \"ecdsa-p256\" for wh-ep-7; passed on as sent",
                  "warning|" + target +
                      "|Unknown webhook event name \"license.usage.incremented\" for wh-ep-8; "
                      "passed on as sent",
              }));
}

// The case name becomes the end of the test's name, so it has to be unique in the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, UnknownTextLog, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
