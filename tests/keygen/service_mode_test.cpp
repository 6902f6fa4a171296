// Where the client sends its requests once a self-hosted service has said which mode it runs in:
// a multiplayer service finds the account only in the path and refuses every other request.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "fake_keygen/fake_keygen.hpp"
#include "keygen/client.hpp"
#include "keygen/config.hpp"
#include "services/keygen.hpp"
#include "support/recording_server.hpp"

namespace {

using fake_keygen::FakeKeygen;
using fake_keygen::ServiceMode;
using keygen::Method;
using keygen::Request;
using nlohmann::json;

constexpr const char* kAccount = "acme";

// The method is left at the request's default, which the expected lines below show as GET.
Request get(std::vector<std::string> segments) {
    return Request{.segments = std::move(segments)};
}

// The name set here is what the first test later counts in the fake's store, so a creation sent
// twice would show up as two products with one name.
Request create_product(const std::string& name) {
    return Request{
        .method = Method::Post,
        .segments = {"products"},
        .body = json{{"data", {{"type", "products"}, {"attributes", {{"name", name}}}}}}};
}

/// Installs the client for an account on the service at base_url, as an account switch does.
void switch_to(const std::string& base_url, const std::string& account_id,
               const std::string& token) {
    services::AccountConfig account;
    account.name = account_id;
    account.account_id = account_id;
    account.token = keygen::Token(token);
    account.domain = base_url;
    testing::internal::CaptureStdout();  // the configuration line
    // The assertion needs a function that returns void, and a failure here leaves only this
    // helper: the calling test goes on.
    ASSERT_TRUE(services::KeygenService().configure(account));
    testing::internal::GetCapturedStdout();
}

/// The path of every request the fake received, without the query.
std::vector<std::string> paths(const FakeKeygen& fake) {
    std::vector<std::string> out;
    // Without a query find gives npos and substr keeps the whole line; "GET /v1/products?limit=10"
    // would become "GET /v1/products".
    for (const auto& line : fake.received()) out.push_back(line.substr(0, line.find('?')));
    return out;
}

class ServiceModeTest : public ::testing::Test {
  protected:
    // The installed configuration is shared by the whole process, so each test puts the default
    // back; otherwise the next one would start with this one's account and address.
    void TearDown() override { ASSERT_TRUE(keygen::install_config(keygen::default_config())); }
};

// Each row sends its requests in order through one installed account and compares the whole log of
// the fake. The first line of each list lacks the account, although the rows share one account id:
// what an earlier row learned must not carry over to a new service.
TEST_F(ServiceModeTest, RequestsNameTheAccountOnceTheServiceSaysItIsMultiplayer) {
    struct Case {
        const char* name;
        ServiceMode mode;
        std::vector<Request> requests;
        std::vector<std::string> received;
    };
    const std::string scoped = std::string("/v1/accounts/") + kAccount;
    // The ping row has as many received lines as requests: the multiplayer service answers a ping
    // without the account, and that answer is enough for the next request to go out with it.
    const Case cases[] = {
        // Also a custom domain of the public service: it knows the account from its address.
        {"unstated",
         ServiceMode::Unstated,
         {get({"products"}), get({"ping"}), create_product("One")},
         {"GET /v1/products", "GET /v1/ping", "POST /v1/products"}},
        {"singleplayer",
         ServiceMode::Singleplayer,
         {get({"products"}), get({"ping"}), create_product("One")},
         {"GET /v1/products", "GET /v1/ping", "POST /v1/products"}},
        // The refused first request is sent again with the account, once; the rest go so.
        {"multiplayer, a list first",
         ServiceMode::Multiplayer,
         {get({"products"}), get({"products"}), create_product("One")},
         {"GET /v1/products", "GET " + scoped + "/products", "GET " + scoped + "/products",
          "POST " + scoped + "/products"}},
        {"multiplayer, the ping first",
         ServiceMode::Multiplayer,
         {get({"ping"}), get({"products"})},
         {"GET /v1/ping", "GET " + scoped + "/products"}},
        {"multiplayer, a creation first",
         ServiceMode::Multiplayer,
         {create_product("One"), get({"products"})},
         {"POST /v1/products", "POST " + scoped + "/products", "GET " + scoped + "/products"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row starts with an empty log, and its store holds no product from an
        // earlier row.
        FakeKeygen fake({.account = kAccount, .mode = c.mode});
        switch_to(fake.base_url(), kAccount, fake.options().token);
        for (const auto& request : c.requests) {
            auto answer = keygen::send(request);
            ASSERT_TRUE(answer) << keygen::display_text(answer.error());
        }
        // The log also counts the repeated request, so it can be longer than the list sent: three
        // requests give four lines when a multiplayer service is asked for a list first.
        EXPECT_EQ(paths(fake), c.received);
        // A creation that was refused and sent again made one product, not two.
        auto named_one = [](const auto& product) { return product.attributes["name"] == "One"; };
        auto products = fake.store().all("products");
        // Both sides are 1 for a row with a creation and 0 for the row that starts with a ping.
        // Counting by name leaves out whatever else the store may hold.
        EXPECT_EQ(std::count_if(products.begin(), products.end(), named_one),
                  std::count_if(c.requests.begin(), c.requests.end(),
                                [](const Request& r) { return r.method == Method::Post; }));
    }
}

// The first refusal teaches the mode and causes one repeat with the account. The second refusal
// goes to the caller as it is, with no third attempt.
TEST_F(ServiceModeTest, AnAccountTheMultiplayerServiceDoesNotHoldFailsOnItsOwnAnswer) {
    FakeKeygen fake({.account = kAccount, .mode = ServiceMode::Multiplayer});
    switch_to(fake.base_url(), "someone-else", fake.options().token);
    auto answer = keygen::request(get({"products"}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, keygen::ClientErrorKind::NotFound);
    // The detail names the account, which only the repeated request carried in its path, so this
    // is the error of the second answer and not of the first.
    EXPECT_EQ(answer.error().detail, "The requested account 'someone-else' was not found");
    EXPECT_EQ(paths(fake), (std::vector<std::string>{"GET /v1/products",
                                                     "GET /v1/accounts/someone-else/products"}));
}

TEST_F(ServiceModeTest, TheModeBelongsToTheAccount) {
    // Both services run for the whole test, so that the first account can be taken up again at the
    // same address.
    FakeKeygen multiplayer(
        {.token = "first", .account = "first", .mode = ServiceMode::Multiplayer});
    FakeKeygen singleplayer(
        {.token = "second", .account = "second", .mode = ServiceMode::Singleplayer});
    switch_to(multiplayer.base_url(), "first", "first");
    ASSERT_TRUE(keygen::request(get({"products"})));
    // The mode is read from the installed configuration after the request has returned, since the
    // answer is what sets it.
    EXPECT_EQ(keygen::config_snapshot()->mode, keygen::ServiceMode::Multiplayer);

    switch_to(singleplayer.base_url(), "second", "second");
    ASSERT_TRUE(keygen::request(get({"products"})));
    // A single line without the account shows that the multiplayer mode of the account before was
    // not carried into this one.
    EXPECT_EQ(paths(singleplayer), std::vector<std::string>{"GET /v1/products"});

    // Back on the first account, what its service said holds from the first request on.
    switch_to(multiplayer.base_url(), "first", "first");
    // Checked before any new request, so the value can only come from what was remembered across
    // the switch to the other account and back.
    EXPECT_EQ(keygen::config_snapshot()->mode, keygen::ServiceMode::Multiplayer);
    ASSERT_TRUE(keygen::request(get({"products"})));
    // The first two lines belong to the first request, refused and then repeated; the third is the
    // request after the return, which needed no repeat.
    EXPECT_EQ(paths(multiplayer),
              (std::vector<std::string>{"GET /v1/products", "GET /v1/accounts/first/products",
                                        "GET /v1/accounts/first/products"}));
}

// Two accounts at one address still learn the mode separately: the first request of the second
// account goes out without the account, although the first account has already been told.
TEST_F(ServiceModeTest, SwitchesBetweenTwoAccountsOnOneMultiplayerServiceAskOnce) {
    test_support::RecordingServer server;
    server.respond_with([](const test_support::RecordedRequest& request) {
        // The header is on the refusal too, so the client can learn the mode from the very answer
        // that turns it away.
        test_support::CannedResponse answer{.body = R"({"data":[]})",
                                            .headers = {{"Keygen-Mode", "multiplayer"}}};
        if (!request.path.starts_with("/v1/accounts/")) {
            answer.status = 404;
            answer.body = R"({"errors":[{"title":"Not found","detail":"account is required"}]})";
        }
        return answer;
    });
    // The first round over both accounts costs two requests each, the second round one each: 2 + 2
    // + 1 + 1 makes the six paths expected below.
    for (const char* account : {"shared-one", "shared-two", "shared-one", "shared-two"}) {
        switch_to(server.base_url(), account, "token");
        ASSERT_TRUE(keygen::request(get({"licenses"}))) << account;
    }
    std::vector<std::string> received;
    for (const auto& request : server.requests()) received.push_back(request.path);
    EXPECT_EQ(received, (std::vector<std::string>{
                            "/v1/licenses", "/v1/accounts/shared-one/licenses", "/v1/licenses",
                            "/v1/accounts/shared-two/licenses", "/v1/accounts/shared-one/licenses",
                            "/v1/accounts/shared-two/licenses"}));
}

// The switch happens inside the server's handler, which puts it between the sending of the first
// account's request and the arrival of its answer.
TEST_F(ServiceModeTest, AnAnswerThatArrivesAfterASwitchTeachesTheNewAccountNothing) {
    test_support::RecordingServer server;
    std::promise<void> switched;
    server.respond_with([&](const test_support::RecordedRequest& request) {
        test_support::CannedResponse answer{.body = R"({"data":[]})"};
        // This branch must run once only, because a second set_value on the same promise throws. A
        // request repeated with the account would have another path and not come here.
        if (request.path == "/v1/products") {
            // The operator switches accounts while the first account's request is out.
            switch_to(server.base_url(), "second", "second-token");
            switched.set_value();
            // The header goes out when the second account is already installed, so a client that
            // wrote the mode into the current configuration would mark the wrong account.
            answer.headers = {{"Keygen-Mode", "multiplayer"}};
        }
        return answer;
    });
    switch_to(server.base_url(), "first", "first-token");
    ASSERT_TRUE(keygen::request(get({"products"})));
    // Waits until the handler has finished the switch, so that the checks below look at the second
    // account.
    switched.get_future().get();

    EXPECT_EQ(keygen::config_snapshot()->mode, keygen::ServiceMode::Unstated);
    ASSERT_TRUE(keygen::request(get({"licenses"})));
    auto requests = server.requests();
    // Two requests in all: the first one was answered with success, so the multiplayer header
    // alone did not cause a repeat.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/v1/licenses");
    // The token shows that the second request was sent for the new account, not with a leftover
    // configuration of the first.
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer second-token");
}

}  // namespace
