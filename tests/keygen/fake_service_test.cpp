// The fake licensing service's core, spoken to by the real client.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fake_keygen/fake_keygen.hpp"
#include "keygen/client.hpp"
#include "keygen/document.hpp"

namespace {

using fake_keygen::FakeKeygen;
using keygen::ClientErrorKind;
using keygen::Method;
using keygen::QueryPairs;
using keygen::Request;

keygen::ClientConfig config_for(const FakeKeygen& fake, std::optional<std::string> token) {
    keygen::ClientConfig config = keygen::default_config();
    config.api_url = fake.base_url();
    config.account = fake.options().account;
    if (token) config.token = keygen::Token(*token);
    return config;
}

Request get(std::vector<std::string> segments, std::optional<QueryPairs> query = std::nullopt) {
    Request request;
    request.segments = std::move(segments);
    request.query = std::move(query);
    return request;
}

class FakeService : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_keygen::CollectionSpec widgets;
        widgets.type = "widgets";
        widgets.singular = "widget";
        widgets.filters["color"] = fake_keygen::attribute_is("color");
        widgets.filters["owner"] = fake_keygen::relationship_is("owner");
        widgets.on_create = [](fake_keygen::Record& created) -> std::optional<fake_keygen::Reply> {
            if (!created.attributes.contains("name"))
                return fake_keygen::invalid_attribute("name", "NAME_BLANK", "can't be blank");
            if (!created.attributes.contains("color")) created.attributes["color"] = "grey";
            return std::nullopt;
        };
        fake_keygen::install_collection(fake, widgets);
    }

    tl::expected<nlohmann::json, keygen::ClientError> send(const Request& request) {
        return keygen::request_with(config_for(fake, fake.options().token), request);
    }

    std::string add_widget(const std::string& name, const std::string& color) {
        fake_keygen::Record record;
        record.type = "widgets";
        record.attributes = {{"name", name}, {"color", color}};
        return fake.store().insert(record).id;
    }

    FakeKeygen fake;
};

TEST_F(FakeService, PingAnswersWithoutTokenUnderBothAddressForms) {
    fake.set_api_version("1.8");
    std::string account_form = fake.base_url() + "/v1/accounts/" + fake.options().account;
    keygen::ClientConfig config = config_for(fake, std::nullopt);
    auto direct = keygen::send_raw(config, get({"ping"}));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->status, 200);
    EXPECT_EQ(direct->headers.find("keygen-version")->second, "1.8");
    EXPECT_EQ(direct->headers.count("date"), 1u);

    config.api_url = fake.base_url() + "/v1/accounts/" + fake.options().account;
    config.api_prefix = "ping";
    auto under_account = keygen::send_raw(config, get({}));
    ASSERT_TRUE(under_account);
    // The prefix segment went after the account path: /v1/accounts/<account>/ping.
    EXPECT_EQ(under_account->status, 200);
}

TEST_F(FakeService, TokensAreCheckedLikeTheService) {
    fake.set_token("old", fake_keygen::TokenState::Expired);
    fake.set_token("revoked", fake_keygen::TokenState::Revoked);
    struct Case {
        std::optional<std::string> token;
        ClientErrorKind kind;
        std::string code;
    };
    const Case cases[] = {
        {std::nullopt, ClientErrorKind::ApiError, "TOKEN_MISSING"},
        {"unknown", ClientErrorKind::LicenseTokenInvalid, "TOKEN_INVALID"},
        {"old", ClientErrorKind::TokenExpired, "TOKEN_EXPIRED"},
        {"revoked", ClientErrorKind::TokenInvalid, "TOKEN_INVALID"},
    };
    for (const auto& c : cases) {
        auto result = keygen::request_with(config_for(fake, c.token), get({"widgets"}));
        ASSERT_FALSE(result) << c.code;
        EXPECT_EQ(result.error().kind, c.kind) << c.code;
        EXPECT_EQ(result.error().code, c.code);
    }
    EXPECT_TRUE(keygen::request_with(config_for(fake, fake.options().token), get({"widgets"})));
}

TEST_F(FakeService, CollectionsCreateReadUpdateAndDelete) {
    Request create;
    create.method = Method::Post;
    create.segments = {"widgets"};
    create.body = nlohmann::json::parse(R"({"data":{"type":"widgets","attributes":{"name":"W"}}})");
    auto created = send(create);
    ASSERT_TRUE(created) << created.error().text;
    auto resource = keygen::read_resource(*created);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->attributes["color"], "grey");
    EXPECT_TRUE(resource->attributes.contains("created"));
    EXPECT_EQ((*created)["data"]["links"]["self"],
              "/v1/accounts/" + fake.options().account + "/widgets/" + resource->id);

    Request update;
    update.method = Method::Patch;
    update.segments = {"widgets", resource->id};
    update.body =
        nlohmann::json::parse(R"({"data":{"type":"widgets","attributes":{"color":"red"}}})");
    auto updated = send(update);
    ASSERT_TRUE(updated);
    EXPECT_EQ((*updated)["data"]["attributes"]["name"], "W");
    EXPECT_EQ((*updated)["data"]["attributes"]["color"], "red");

    auto read = send(get({"widgets", resource->id}));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["data"]["attributes"]["color"], "red");

    Request remove;
    remove.method = Method::Delete;
    remove.segments = {"widgets", resource->id};
    auto removed = send(remove);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->is_null());

    auto gone = send(get({"widgets", resource->id}));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, ClientErrorKind::NotFound);
    EXPECT_EQ(gone.error().detail, "The requested widget '" + resource->id + "' was not found");
}

TEST_F(FakeService, RefusedDocumentsGetTheServiceErrors) {
    Request create;
    create.method = Method::Post;
    create.segments = {"widgets"};
    struct Case {
        nlohmann::json body;
        int status;
        std::string code;
    };
    const Case cases[] = {
        {{{"data", {{"type", "widgets"}, {"attributes", nlohmann::json::object()}}}},
         422,
         "NAME_BLANK"},
        {{{"data", {{"type", "gadgets"}, {"attributes", {{"name", "x"}}}}}}, 409, "TYPE_MISMATCH"},
        {{{"data", {{"type", "widgets"}, {"attributes", "x"}}}}, 400, "PARAMETER_INVALID"},
        {{{"meta", 1}}, 400, "PARAMETER_INVALID"},
    };
    for (const auto& c : cases) {
        create.body = c.body;
        auto response = keygen::send_raw(config_for(fake, fake.options().token), create);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status) << c.body;
        auto body = nlohmann::json::parse(response->body);
        EXPECT_EQ(body["errors"][0]["code"], c.code) << c.body;
    }
    EXPECT_TRUE(fake.store().all("widgets").empty());
}

TEST_F(FakeService, ListsPageAndFilterNewestFirst) {
    for (int i = 0; i < 5; ++i) add_widget("w" + std::to_string(i), i % 2 ? "red" : "blue");
    struct Case {
        QueryPairs query;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{}, {"w4", "w3", "w2", "w1", "w0"}},
        {{{"page[size]", "2"}, {"page[number]", "2"}}, {"w2", "w1"}},
        {{{"page[size]", "2"}, {"page[number]", "9"}}, {}},
        {{{"limit", "1"}}, {"w4"}},
        {{{"color", "red"}}, {"w3", "w1"}},
        {{{"color", "red"}, {"page[size]", "1"}}, {"w3"}},
        {{{"owner", "nobody"}}, {}},
        {{{"unknown", "x"}}, {"w4", "w3", "w2", "w1", "w0"}},
    };
    for (const auto& c : cases) {
        auto listed = send(get({"widgets"}, c.query));
        ASSERT_TRUE(listed) << listed.error().text;
        auto resources = keygen::read_resource_list(*listed);
        ASSERT_TRUE(resources);
        std::vector<std::string> names;
        for (const auto& r : *resources) names.push_back(r.attributes["name"]);
        EXPECT_EQ(names, c.names) << c.query.size();
    }
    for (const QueryPairs& bad :
         {QueryPairs{{"page[size]", "0"}}, QueryPairs{{"page[size]", "101"}},
          QueryPairs{{"page[number]", "0"}}, QueryPairs{{"limit", "x"}}}) {
        auto refused = send(get({"widgets"}, bad));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind, ClientErrorKind::ApiError);
        EXPECT_EQ(refused.error().code, "PARAMETER_INVALID");
    }
}

TEST_F(FakeService, IdsAreOneSegmentAndUnknownPathsAreNotFound) {
    fake_keygen::Record odd;
    odd.type = "widgets";
    odd.id = "a/b?c";
    odd.attributes = {{"name", "odd"}};
    fake.store().insert(odd);
    auto read = send(get({"widgets", "a/b?c"}));
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ((*read)["data"]["id"], "a/b?c");

    for (const auto& segments : std::vector<std::vector<std::string>>{
             {"widgets", "a"}, {"widgets", "a", "b"}, {"gadgets"}, {"widgets", ".."}}) {
        auto missing = send(get(segments));
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().kind, ClientErrorKind::NotFound);
    }

    keygen::ClientConfig other_account = config_for(fake, fake.options().token);
    other_account.api_url = fake.base_url() + "/v1/accounts/someone-else";
    other_account.api_prefix = "widgets";
    auto refused = keygen::request_with(other_account, get({}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ClientErrorKind::NotFound);
}

TEST(FakeServiceProgram, PrintsItsAddressAndServesUntilKilled) {
    const char* binary_dir = std::getenv("QUORLAN_BINARY_DIR");
    ASSERT_NE(binary_dir, nullptr);
    std::string program = std::string(binary_dir) + "/tests/fake-keygen";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(program.c_str(), program.c_str(), "--port", "0", "--token", "t0k", "--account",
              "acme", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;

    keygen::ClientConfig config = keygen::default_config();
    config.api_url = line;
    config.token = keygen::Token("t0k");
    auto listed = keygen::request_with(config, get({"widgets"}));
    ASSERT_FALSE(listed);  // the core alone has no widgets: the endpoint is unknown
    EXPECT_EQ(listed.error().kind, ClientErrorKind::NotFound);
    config.api_url = line + "/v1/accounts/acme";
    config.api_prefix = "ping";
    auto ping = keygen::send_raw(config, get({}));
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->status, 200);

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
