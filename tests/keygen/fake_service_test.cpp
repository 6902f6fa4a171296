// The fake licensing service's core, spoken to by the real client and by exact requests: it must
// refuse and answer as the service does, or no test in front of it can see a fault.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "api/records/resource.hpp"
#include "fake_keygen/fake_keygen.hpp"
#include "keygen/client.hpp"
#include "keygen/url.hpp"

namespace {

using fake_keygen::FakeKeygen;
using keygen::ClientErrorKind;
using keygen::Method;
using keygen::QueryPairs;
using keygen::Request;
using nlohmann::json;

// Without a token the configuration holds no credentials, which is how the ping test asks
// anonymously. The fake has to be running already, because its address is read here.
keygen::ClientConfig config_for(const FakeKeygen& fake, std::optional<std::string> token) {
    keygen::ClientConfig config = keygen::default_config();
    config.api_url = fake.base_url();
    config.account = fake.options().account;
    if (token) config.token = keygen::Token(*token);
    return config;
}

// Relies on GET being the method of a new Request. An absent query and an empty one are kept
// apart, since the client writes a "?" for the latter.
Request get(std::vector<std::string> segments, std::optional<QueryPairs> query = std::nullopt) {
    Request request;
    request.segments = std::move(segments);
    request.query = std::move(query);
    return request;
}

// Runs each test against a fake service of its own, with a small "widgets" collection added to the
// ones the service starts with. Tests reach it in three ways: send uses the real client and gives
// parsed JSON, exchange sends exact headers and paths and shows the raw outcome, and add_widget
// writes to the store directly.
class FakeService : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_keygen::CollectionSpec widgets;
        widgets.type = "widgets";
        widgets.singular = "widget";
        // The key is the name of the query parameter, the value the test a record has to pass to
        // stay in the list.
        widgets.filters["color"] = fake_keygen::attribute_is("color");
        widgets.filters["sold"] = fake_keygen::attribute_is("sold");
        widgets.filters["owner"] = fake_keygen::relationship_is("owner");
        // "sold" can be filtered by but is missing from the permitted attributes, so a request
        // cannot set it; only add_widget can.
        widgets.create_rules = fake_keygen::DocumentRules{.attributes = {"name", "color"},
                                                          .relationships = {"owner"},
                                                          .required_attributes = {"name"},
                                                          .required_relationships = {}};
        // Runs on a record about to be created and may change it. A returned reply refuses the
        // creation, and nullopt lets it go on.
        widgets.on_create = [](fake_keygen::Record& created) -> std::optional<fake_keygen::Reply> {
            // A missing name and an empty one are different refusals: the rules above answer the
            // first with 400, this check answers the second with 422.
            if (created.attributes["name"] == "")
                return fake_keygen::invalid_attribute("name", "NAME_BLANK", "can't be blank");
            // The default goes in only when the key is absent, so a color that was sent is kept.
            if (!created.attributes.contains("color")) created.attributes["color"] = "grey";
            return std::nullopt;
        };
        fake_keygen::install_collection(fake, widgets);
    }

    // Builds the configuration anew for each call, with the token the fake was started with.
    // Failures come back as ClientError, so tests that need the status or the headers of an answer
    // use send_raw or exchange.
    tl::expected<nlohmann::json, keygen::ClientError> send(const Request& request) {
        return keygen::request_with(config_for(fake, fake.options().token), request);
    }

    struct Exchange {
        // Stays 0 when no answer came, which matches no expected status.
        int status = 0;
        httplib::Headers headers;
        json document;  // null when the body is not JSON
        // An absent header reads as an empty text, so callers can compare without looking first.
        std::string header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? "" : it->second;
        }
    };

    /// One request exactly as given, to the path below the account.
    Exchange exchange(const std::string& method, const std::string& target,
                      const httplib::Headers& headers, const json& body = nullptr) {
        httplib::Client client(fake.base_url());
        // The target is put into the path as given, so callers have to percent-encode it
        // themselves, as in "page%5Bsize%5D=2".
        std::string path = "/v1/accounts/" + fake.options().account + "/" + target;
        // Anything but "POST" is sent as GET and its body is left out. A POST without a body
        // argument sends the text "null", because the default value is dumped like any other.
        httplib::Result result =
            method == "POST" ? client.Post(path, headers, body.dump(), "application/vnd.api+json")
                             : client.Get(path, headers);
        Exchange out;
        if (!result) {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns one, so the failure is recorded and an empty exchange returned.
            ADD_FAILURE() << "no answer to " << method << " " << target;
            return out;
        }
        out.status = result->status;
        out.headers = result->headers;
        out.document = json::parse(result->body, nullptr, false);
        // A discarded value would throw at the first lookup in it. Null lets a check such as
        // document["errors"] fail as an ordinary mismatch.
        if (out.document.is_discarded()) out.document = nullptr;
        return out;
    }

    // Goes past the create rules and the on_create hook, so the record holds exactly what is given
    // here. The store supplies the id, which is returned.
    std::string add_widget(const std::string& name, const std::string& color,
                           std::optional<bool> sold = std::nullopt) {
        fake_keygen::Record record;
        record.type = "widgets";
        record.attributes = {{"name", name}, {"color", color}};
        // Without a value the attribute is left out altogether, which the filter tests need: a
        // missing flag is not the same as false.
        if (sold) record.attributes["sold"] = *sold;
        return fake.store().insert(record).id;
    }

    // Made with the fixture and so before SetUp, which adds to it, and destroyed with it. Records,
    // tokens and the version set by one test therefore do not reach the next.
    FakeKeygen fake;
};

TEST_F(FakeService, PingAnswersWithoutTokenInTheVersionAskedFor) {
    keygen::ClientConfig config = config_for(fake, std::nullopt);
    // send_raw is needed here: the body is a single space of plain text, which request_with would
    // refuse as not being JSON.
    auto asked = keygen::send_raw(config, get({"ping"}));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 200);
    EXPECT_EQ(asked->body, " ");
    EXPECT_EQ(asked->headers.find("content-type")->second, "text/plain; charset=utf-8");
    // This is the version the client asks for by default, not the fake's own, which the next
    // request shows to be 1.8.
    EXPECT_EQ(asked->headers.find("keygen-version")->second, "1.7");
    EXPECT_EQ(asked->headers.count("date"), 1u);

    // Asked for no version, the service answers in the account's own.
    Request unversioned = get({"ping"});
    unversioned.ask_api_version = false;
    auto own = keygen::send_raw(config, unversioned);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->headers.find("keygen-version")->second, "1.8");
    // Takes effect on the running service: the same request is answered with 1.6 from now on.
    fake.set_api_version("1.6");
    own = keygen::send_raw(config, unversioned);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->headers.find("keygen-version")->second, "1.6");

    // The client joins address, prefix and segments, so placing the account path in the address
    // and "ping" in the prefix yields a ping below the account.
    config.api_url = fake.base_url() + "/v1/accounts/" + fake.options().account;
    config.api_prefix = "ping";
    auto under_account = keygen::send_raw(config, get({}));
    ASSERT_TRUE(under_account);
    // The prefix segment went after the account path: /v1/accounts/<account>/ping.
    EXPECT_EQ(under_account->status, 200);
}

TEST_F(FakeService, TokensAreCheckedLikeTheService) {
    // Both tokens are known to the fake but no longer valid. The table shows that they are refused
    // differently: the expired one with 403, the revoked one like a token that never existed.
    fake.set_token("old", fake_keygen::TokenState::Expired);
    fake.set_token("revoked", fake_keygen::TokenState::Revoked);
    struct Case {
        std::optional<std::string> authorization;
        int status;
        std::string code;
    };
    // Another scheme, such as Basic, counts as no token at all, while a Bearer value of two words
    // is a token of the wrong form. Both give 401 but with different codes.
    const Case cases[] = {
        {std::nullopt, 401, "TOKEN_MISSING"},
        {"Basic YWRtaW4tdG9rZW4=", 401, "TOKEN_MISSING"},
        {"Bearer unknown", 401, "TOKEN_INVALID"},
        {"Bearer revoked", 401, "TOKEN_INVALID"},
        {"Bearer two words", 401, "TOKEN_FORMAT_INVALID"},
        {"Bearer old", 403, "TOKEN_EXPIRED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authorization.value_or("(none)"));
        httplib::Headers headers;
        // No value means that the header is not sent, which is not the same as sending it empty.
        if (c.authorization) headers.emplace("Authorization", *c.authorization);
        auto answer = exchange("GET", "widgets", headers);
        EXPECT_EQ(answer.status, c.status);
        const json& error = answer.document["errors"][0];
        EXPECT_EQ(error["code"], c.code);
        // The fixed texts and the WWW-Authenticate challenge are checked for 401 alone; the
        // expired token's 403 is compared by status and code.
        if (c.status == 401) {
            EXPECT_EQ(error["title"], "Unauthorized");
            EXPECT_EQ(error["detail"], "You must be authenticated to complete the request");
            EXPECT_TRUE(error["links"]["about"].is_string());
            EXPECT_EQ(answer.header("WWW-Authenticate"), "Bearer realm=\"keygen\"");
        }
    }
    // The two schemes are interchangeable for a valid token. The trailing space is part of each
    // text, since the token is appended directly.
    for (const std::string scheme : {"Bearer ", "Token "}) {
        auto answer =
            exchange("GET", "widgets", {{"Authorization", scheme + fake.options().token}});
        EXPECT_EQ(answer.status, 200) << scheme;
    }
}

// Sends one faulty request per case and compares the first error of the answer. Apart from the
// blank name, which on_create refuses with 422, the cases are turned down with 400 for their
// paging, headers or document shape.
TEST_F(FakeService, RefusesAsTheServiceBeforeReadingARequest) {
    struct Case {
        const char* label;
        std::string method;
        std::string target;
        httplib::Headers headers;
        json body;
        int status;
        json error;  // the members the first error must carry, exactly
    };
    // Stands for "this member must be absent": the loop below takes a null in the expected error
    // as a demand that the key is not there.
    const json no_code = nullptr;
    // Page numbers and sizes run from 1 to 100. A number of 101 is refused with a hint at cursors,
    // while 0 and "x" get the plain message. A size alone is refused, and so are a number and a
    // cursor together, since a page is named by exactly one of those two.
    const Case cases[] = {
        {"size alone",
         "GET",
         "widgets?page%5Bsize%5D=2",
         {},
         nullptr,
         400,
         {{"code", "PARAMETER_INVALID"},
          {"detail", "page must be an object containing a cursor or number and optional size"},
          {"source", {{"parameter", "page"}}}}},
        {"number and cursor",
         "GET",
         "widgets?page%5Bnumber%5D=1&page%5Bcursor%5D=w",
         {},
         nullptr,
         400,
         {{"detail", "page must be an object containing a cursor or number and optional size"}}},
        {"number zero",
         "GET",
         "widgets?page%5Bnumber%5D=0&page%5Bsize%5D=2",
         {},
         nullptr,
         400,
         {{"detail", "page number must be a number between 1 and 100 (got 0)"},
          {"source", {{"parameter", "page[number]"}}}}},
        {"number past the last",
         "GET",
         "widgets?page%5Bnumber%5D=101",
         {},
         nullptr,
         400,
         {{"detail",
           "page number must be a number between 1 and 100 (got 101, please use cursor-based "
           "pagination instead)"}}},
        {"number not a number",
         "GET",
         "widgets?page%5Bnumber%5D=x",
         {},
         nullptr,
         400,
         {{"detail", "page number must be a number between 1 and 100 (got x)"}}},
        {"size too big",
         "GET",
         "widgets?page%5Bnumber%5D=1&page%5Bsize%5D=101",
         {},
         nullptr,
         400,
         {{"detail", "page size must be a number between 1 and 100 (got 101)"}}},
        {"accepts no JSON",
         "GET",
         "widgets",
         {{"Accept", "text/html"}},
         nullptr,
         400,
         {{"code", "MIME_TYPE_INVALID"}}},
        {"version too new",
         "GET",
         "widgets",
         {{"Keygen-Version", "1.9"}},
         nullptr,
         400,
         {{"code", "INVALID_API_VERSION"}}},
        {"version too old",
         "GET",
         "ping",
         {{"Keygen-Version", "0.9"}},
         nullptr,
         400,
         {{"code", "INVALID_API_VERSION"}}},
        {"unknown attribute",
         "POST",
         "widgets",
         {},
         {{"data", {{"type", "widgets"}, {"attributes", {{"name", "W"}, {"size", 3}}}}}},
         400,
         {{"code", no_code},
          {"detail", "unpermitted parameter"},
          {"source", {{"pointer", "/data/attributes/size"}}}}},
        {"unknown relationship",
         "POST",
         "widgets",
         {},
         {{"data",
           {{"type", "widgets"},
            {"attributes", {{"name", "W"}}},
            {"relationships", {{"maker", {{"data", nullptr}}}}}}}},
         400,
         {{"detail", "unpermitted parameter"},
          {"source", {{"pointer", "/data/relationships/maker"}}}}},
        {"missing attribute",
         "POST",
         "widgets",
         {},
         {{"data", {{"type", "widgets"}, {"attributes", {{"color", "red"}}}}}},
         400,
         {{"code", no_code},
          {"title", "Bad request"},
          {"detail", "is missing"},
          {"source", {{"pointer", "/data/attributes/name"}}}}},
        {"wrong type",
         "POST",
         "widgets",
         {},
         {{"data", {{"type", "gadgets"}, {"attributes", {{"name", "x"}}}}}},
         400,
         {{"code", no_code}, {"detail", "is invalid"}, {"source", {{"pointer", "/data/type"}}}}},
        {"attributes not an object",
         "POST",
         "widgets",
         {},
         {{"data", {{"type", "widgets"}, {"attributes", "x"}}}},
         400,
         {{"detail", "type mismatch (received string expected object)"},
          {"source", {{"pointer", "/data/attributes"}}}}},
        {"no data",
         "POST",
         "widgets",
         {},
         {{"meta", 1}},
         400,
         {{"detail", "is missing"}, {"source", {{"pointer", "/data"}}}}},
        {"blank name",
         "POST",
         "widgets",
         {},
         {{"data", {{"type", "widgets"}, {"attributes", {{"name", ""}}}}}},
         422,
         {{"code", "NAME_BLANK"}, {"title", "Unprocessable resource"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        httplib::Headers headers = c.headers;
        // Each case sends a valid token, so that the refusal comes from the fault under test and
        // not from missing credentials.
        headers.emplace("Authorization", "Bearer " + fake.options().token);
        auto answer = exchange(c.method, c.target, headers, c.body);
        EXPECT_EQ(answer.status, c.status);
        // Stops here when there are no errors, as the lookups below would otherwise report one
        // mismatch after another and hide the cause. The document is printed to show what came
        // instead.
        ASSERT_TRUE(answer.document.contains("errors")) << answer.document;
        const json& error = answer.document["errors"][0];
        // Only the members listed in a case are compared; others in the error are left alone. A
        // listed member that is missing reads as null and so differs from its expected value.
        for (const auto& [member, value] : c.error.items()) {
            if (value.is_null())
                EXPECT_FALSE(error.contains(member)) << member;
            else
                EXPECT_EQ(error.value(member, json()), value) << member;
        }
        // Every error answer names the request it answers.
        EXPECT_EQ(answer.document["meta"]["id"].get<std::string>().size(), 36u);
    }
    // Nothing was added before the loop, so an empty collection shows that none of the refused
    // creations left a record behind, not even the one that on_create turned down.
    EXPECT_TRUE(fake.store().all("widgets").empty());
}

TEST_F(FakeService, CollectionsCreateReadUpdateAndDelete) {
    Request create;
    create.method = Method::Post;
    create.segments = {"widgets"};
    // Sends no color, so the "grey" checked below can only come from on_create. "created" is not
    // sent either; the service adds it.
    create.body = nlohmann::json::parse(R"({"data":{"type":"widgets","attributes":{"name":"W"}}})");
    auto created = send(create);
    ASSERT_TRUE(created) << created.error().text;
    auto resource = api::records::kResourceDocuments.one(*created);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->attributes["color"], "grey");
    EXPECT_TRUE(resource->attributes.contains("created"));
    EXPECT_EQ((*created)["data"]["links"]["self"],
              "/v1/accounts/" + fake.options().account + "/widgets/" + resource->id);
    // Sends the same creation once more, this time raw, because the status and the Location header
    // do not show in parsed JSON. It makes a second widget with an id of its own, so the expected
    // Location is taken from this answer and not from the first one.
    auto again = keygen::send_raw(config_for(fake, fake.options().token), create);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 201);
    EXPECT_EQ(
        again->headers.find("location")->second,
        fake.base_url() + json::parse(again->body)["data"]["links"]["self"].get<std::string>());
    EXPECT_EQ(again->headers.find("keygen-version")->second, "1.7");

    Request update;
    update.method = Method::Patch;
    update.segments = {"widgets", resource->id};
    // Names only the color. The name must still be "W" afterwards, which shows that an update
    // merges attributes and does not replace them.
    update.body =
        nlohmann::json::parse(R"({"data":{"type":"widgets","attributes":{"color":"red"}}})");
    auto updated = send(update);
    ASSERT_TRUE(updated);
    EXPECT_EQ((*updated)["data"]["attributes"]["name"], "W");
    EXPECT_EQ((*updated)["data"]["attributes"]["color"], "red");

    // Reads the widget again, so that the change is known to be stored and not merely repeated in
    // the answer to the update.
    auto read = send(get({"widgets", resource->id}));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["data"]["attributes"]["color"], "red");

    Request remove;
    remove.method = Method::Delete;
    remove.segments = {"widgets", resource->id};
    auto removed = send(remove);
    ASSERT_TRUE(removed);
    // A deletion is answered without content, which the client reads as JSON null.
    EXPECT_TRUE(removed->is_null());

    auto gone = send(get({"widgets", resource->id}));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, ClientErrorKind::NotFound);
    // The message uses the singular from the collection's specification, "widget", and not the
    // type "widgets".
    EXPECT_EQ(gone.error().detail, "The requested widget '" + resource->id + "' was not found");
}

TEST_F(FakeService, ListsPageAndFilterNewestFirst) {
    // Odd numbers are red and sold, even ones blue and not sold: w1 and w3 against w0, w2 and w4.
    for (int i = 0; i < 5; ++i)
        add_widget("w" + std::to_string(i), i % 2 ? "red" : "blue", /*sold=*/i % 2 == 1);
    std::vector<std::string> ids;
    // The green ones are inserted later, so they are listed before the others, and they have no
    // "sold" attribute at all. Their ids are kept by number: ids[3] belongs to v3.
    for (int i = 0; i < 5; ++i) ids.push_back(add_widget("v" + std::to_string(i), "green"));
    // A reference into ids, which must not grow from here on.
    const std::string& v3 = ids[3];
    struct Case {
        QueryPairs query;
        std::vector<std::string> names;
    };
    // Page 2 at size 2 skips v4 and v3 and shows v2 and v1, whichever parameter comes first. Page
    // 9 lies past the ten records and is empty, not an error. The cursor ids[0] names v0, so the
    // list goes on with w4. A cursor that names no record gives an empty list, while an unknown
    // filter is ignored.
    const Case cases[] = {
        // Newest first, ten when no page is asked for.
        {{}, {"v4", "v3", "v2", "v1", "v0", "w4", "w3", "w2", "w1", "w0"}},
        {{{"page[size]", "2"}, {"page[number]", "2"}}, {"v2", "v1"}},
        {{{"page[number]", "2"}, {"page[size]", "2"}}, {"v2", "v1"}},
        {{{"page[size]", "2"}, {"page[number]", "9"}}, {}},
        {{{"limit", "1"}}, {"v4"}},
        {{{"color", "red"}}, {"w3", "w1"}},
        {{{"color", "red"}, {"page[number]", "1"}, {"page[size]", "1"}}, {"w3"}},
        {{{"owner", "nobody"}}, {}},
        // A flag is asked as "true" or "false"; a record without it is kept by neither.
        {{{"sold", "true"}}, {"w3", "w1"}},
        {{{"sold", "false"}}, {"w4", "w2", "w0"}},
        {{{"sold", "true"}, {"color", "blue"}}, {}},
        {{{"sold", "1"}}, {}},
        {{{"unknown", "x"}, {"limit", "3"}}, {"v4", "v3", "v2"}},
        // Keyset paging: the records after the one named, in the same order and filter.
        {{{"page[cursor]", v3}, {"page[size]", "2"}}, {"v2", "v1"}},
        {{{"page[cursor]", ids[0]}, {"page[size]", "3"}}, {"w4", "w3", "w2"}},
        {{{"page[cursor]", v3}}, {"v2", "v1", "v0", "w4", "w3", "w2", "w1", "w0"}},
        {{{"color", "red"}, {"page[cursor]", "no-such-widget"}}, {}},
    };
    for (const auto& c : cases) {
        // Names the failing case by its query, as the table has no labels.
        SCOPED_TRACE(keygen::form_encode_query(c.query));
        auto listed = send(get({"widgets"}, c.query));
        ASSERT_TRUE(listed) << listed.error().text;
        auto resources = api::records::kResourceDocuments.list(*listed);
        ASSERT_TRUE(resources);
        std::vector<std::string> names;
        for (const auto& r : resources->records) names.push_back(r.attributes["name"]);
        EXPECT_EQ(names, c.names);
        EXPECT_FALSE(listed->contains("meta"));
        // Only a list asked for by page number carries links; a limit, a cursor or a bare filter
        // gets none.
        bool numbered = std::any_of(c.query.begin(), c.query.end(),
                                    [](const auto& pair) { return pair.first == "page[number]"; });
        EXPECT_EQ(listed->contains("links"), numbered);
    }
}

TEST_F(FakeService, NumberedPagesLinkTheirNeighbours) {
    // Five records at two to a page make three pages, hence page 3 as "next" of page 2 and as
    // "last".
    for (int i = 0; i < 5; ++i) add_widget("w" + std::to_string(i), "red");
    const std::string list = "/v1/accounts/" + fake.options().account + "/widgets";
    // Builds a link as the service writes it: a path without the host, brackets encoded, the
    // number before the size.
    auto page = [&](int number) {
        return list + "?page%5Bnumber%5D=" + std::to_string(number) + "&page%5Bsize%5D=2";
    };
    auto second = send(get({"widgets"}, QueryPairs{{"page[number]", "2"}, {"page[size]", "2"}}));
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["links"], (json{{"self", page(2)},
                                        {"prev", page(1)},
                                        {"next", page(3)},
                                        {"first", page(1)},
                                        {"last", page(3)}}));
    auto last = send(get({"widgets"}, QueryPairs{{"page[number]", "3"}, {"page[size]", "2"}}));
    ASSERT_TRUE(last);
    // The last page keeps the key "next" with a null value. A lookup of a missing key would also
    // give null here, but the full comparison above fixes the set of keys.
    EXPECT_EQ((*last)["links"]["next"], nullptr);
    EXPECT_EQ((*last)["links"]["prev"], page(2));

    // Webhook events link only the pages next to the one shown, and filter by events[].
    auto events = send(get({"webhook-events"}, QueryPairs{{"events[]", "license.created"},
                                                          {"events[]", "user.banned"},
                                                          {"page[number]", "1"},
                                                          {"page[size]", "1"}}));
    ASSERT_TRUE(events) << events.error().text;
    const std::string events_list = "/v1/accounts/" + fake.options().account + "/webhook-events";
    // There is no "first" or "last" here. One event to a page leaves a second page, so "next" is a
    // link and "prev" is null.
    EXPECT_EQ((*events)["links"],
              (json{{"self", events_list + "?page%5Bnumber%5D=1&page%5Bsize%5D=1"},
                    {"prev", nullptr},
                    {"next", events_list + "?page%5Bnumber%5D=2&page%5Bsize%5D=1"}}));
    // A repeated events[] widens the filter: an event is kept when its name is one of those given.
    // Without a page number both come in one list, newest first.
    auto both = send(get({"webhook-events"},
                         QueryPairs{{"events[]", "license.created"}, {"events[]", "user.banned"}}));
    ASSERT_TRUE(both);
    std::vector<std::string> ids;
    for (const auto& event : (*both)["data"]) ids.push_back(event["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"wh-ev-failing", "wh-ev-delivered"}));
}

// Uses the collections and records the fake starts with, such as "prod-web" and "lic-studio", in
// place of the widgets.
TEST_F(FakeService, ResourcesRefuseTextsAndStatesAsTheService) {
    struct Case {
        const char* label;
        std::string target;
        json body;
        int status;
        json error;
    };
    // Names and capitals have to match exactly: "ALLOW_3X_OVERAGE" and the role "Admin" are both
    // refused, the first with 422 and the second with 400. "status" is a real attribute, but one
    // that a request may not set. An action refused because of the license's state has the title
    // "Unprocessable entity", where a bad attribute value gives "Unprocessable resource".
    const Case cases[] = {
        {"unknown strategy",
         "policies",
         {{"data",
           {{"type", "policies"},
            {"attributes", {{"name", "P"}, {"overageStrategy", "ALLOW_3X_OVERAGE"}}},
            {"relationships",
             {{"product", {{"data", {{"type", "products"}, {"id", "prod-web"}}}}}}}}}},
         422,
         {{"code", "OVERAGE_STRATEGY_NOT_ALLOWED"},
          {"title", "Unprocessable resource"},
          {"source", {{"pointer", "/data/attributes/overageStrategy"}}}}},
        {"policy without product",
         "policies",
         {{"data", {{"type", "policies"}, {"attributes", {{"name", "P"}}}}}},
         400,
         {{"detail", "is missing"}, {"source", {{"pointer", "/data/relationships/product"}}}}},
        {"unknown role",
         "users",
         {{"data", {{"type", "users"}, {"attributes", {{"email", "a@b.c"}, {"role", "Admin"}}}}}},
         400,
         {{"detail", "is invalid"}, {"source", {{"pointer", "/data/attributes/role"}}}}},
        {"read-only attribute",
         "users",
         {{"data",
           {{"type", "users"}, {"attributes", {{"email", "a@b.c"}, {"status", "BANNED"}}}}}},
         400,
         {{"detail", "unpermitted parameter"},
          {"source", {{"pointer", "/data/attributes/status"}}}}},
        {"action the state refuses",
         "licenses/lic-studio/actions/reinstate",
         nullptr,
         422,
         {{"code", "LICENSE_NOT_SUSPENDED"}, {"title", "Unprocessable entity"}}},
    };
    const httplib::Headers token = {{"Authorization", "Bearer " + fake.options().token}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto answer = exchange("POST", c.target, token, c.body);
        EXPECT_EQ(answer.status, c.status);
        for (const auto& [member, value] : c.error.items())
            EXPECT_EQ(answer.document["errors"][0].value(member, json()), value) << member;
    }
    // The heartbeat reset answers under both of its names.
    for (const char* action : {"reset", "reset-heartbeat"}) {
        auto reset = exchange("POST", std::string("machines/mach-build/actions/") + action, token);
        // Both turns act on the same machine, so the second one also shows that resetting a
        // heartbeat that is already reset succeeds.
        EXPECT_EQ(reset.status, 200) << action;
        EXPECT_EQ(reset.document["data"]["attributes"]["heartbeatStatus"], "NOT_STARTED");
    }
}

TEST_F(FakeService, UsersAreListedByRoleUserUnlessRolesAreAsked) {
    // Gives the ids in listed order. The lambda returns a value, so a failed request is recorded
    // with EXPECT_TRUE and then yields an empty list.
    auto roles_of = [&](std::optional<QueryPairs> query) {
        auto listed = send(get({"users"}, std::move(query)));
        EXPECT_TRUE(listed) << listed.error().text;
        std::vector<std::string> ids;
        if (listed)
            for (const auto& user : (*listed)["data"]) ids.push_back(user["id"]);
        return ids;
    };
    // Without a query only users with the role "user" are listed, and of the users present at the
    // start that is a single one.
    EXPECT_EQ(roles_of(std::nullopt), std::vector<std::string>{"usr-banned"});
    // Several roles are alternatives. The administrators and agents left out above appear once
    // they are asked for, newest first.
    EXPECT_EQ(roles_of(QueryPairs{{"roles[]", "admin"}, {"roles[]", "support-agent"}}),
              (std::vector<std::string>{"usr-support", "usr-admin"}));
    // A role that nobody has gives an empty list and not an error.
    EXPECT_EQ(roles_of(QueryPairs{{"roles[]", "read-only"}}), std::vector<std::string>{});
}

// Names shown for a license must be found beyond the first page of policies and users.
TEST(FakeServiceOfRealSize, SpreadsItsLicensesOverEveryPolicyAndUserStoredAtStart) {
    // The sizes differ on purpose: 300 licenses go twice round 150 policies but two and a half
    // times round 120 users, so a mix-up of the two counts would show.
    FakeKeygen fake({.policies = 150, .users = 120, .licenses = 300});
    const auto config = config_for(fake, fake.options().token);
    // Fetches one page of the largest size allowed. After a failure it returns an empty array, so
    // the loops over it simply do nothing.
    auto listed = [&](const std::string& kind, const std::string& number) {
        auto page = keygen::request_with(
            config, get({kind}, QueryPairs{{"page[number]", number}, {"page[size]", "100"}}));
        EXPECT_TRUE(page) << kind << ": " << page.error().text;
        return page ? (*page)["data"] : json::array();
    };
    auto related = [](const json& license, const char* name) {
        return license["relationships"][name]["data"]["id"].get<std::string>();
    };
    std::map<std::string, std::string> policy_names;
    std::map<std::string, std::string> user_emails;
    // Two pages of 100 are enough for the 156 policies and the 121 users checked below.
    for (const char* number : {"1", "2"}) {
        for (const auto& policy : listed("policies", number))
            policy_names[policy["id"]] = policy["attributes"]["name"];
        for (const auto& user : listed("users", number))
            user_emails[user["id"]] = user["attributes"]["email"];
    }
    // The seeded ones besides, and every user stored at start has the role listed by default.
    EXPECT_EQ(policy_names.size(), 150u + 6u);
    EXPECT_EQ(user_emails.size(), 120u + 1u);

    std::map<std::string, json> licenses;
    // 302 licenses fill three pages and leave two records on a fourth.
    for (const char* number : {"1", "2", "3", "4"})
        for (const auto& license : listed("licenses", number))
            licenses[license["attributes"]["name"]] = license;
    // The map is keyed by name, so a license served on two pages, or one left out between pages,
    // would make the count too small.
    ASSERT_EQ(licenses.size(), 300u + 2u);
    // License n belongs to policy and user n, counted round from 1 again at the end. License 151
    // is one past 150 policies and gets Policy 1; license 300 is 300 - 2 * 120 = 60 for the users
    // and so gets user60.
    const struct {
        const char* license;
        const char* policy;
        const char* owner;
    } cases[] = {{"License 1", "Policy 1", "user1@example.org"},
                 {"License 150", "Policy 150", "user30@example.org"},
                 {"License 151", "Policy 1", "user31@example.org"},
                 {"License 300", "Policy 150", "user60@example.org"}};
    for (const auto& c : cases) {
        const json& license = licenses[c.license];
        EXPECT_EQ(policy_names[related(license, "policy")], c.policy) << c.license;
        EXPECT_EQ(user_emails[related(license, "owner")], c.owner) << c.license;
        EXPECT_FALSE(related(license, "product").empty()) << c.license;
    }
    // The seeded licenses keep their policy and no owner.
    EXPECT_FALSE(licenses["Studio seat"]["relationships"].contains("owner"));
}

// Machines and webhooks past the service's largest page, served in its pages: ten unasked, a
// hundred at most.
TEST(FakeServiceOfRealSize, ServesMachinesAndWebhooksInTheServicesPages) {
    FakeKeygen fake({.machines = 150, .webhook_endpoints = 150, .webhook_events = 150});
    const auto config = config_for(fake, fake.options().token);
    for (const char* kind : {"machines", "webhook-endpoints", "webhook-events"}) {
        // Read from the store, since the fake adds records of its own to the 150 asked for and
        // their number differs between the kinds.
        const std::size_t held = fake.store().all(kind).size();
        EXPECT_GT(held, 150u) << kind;
        // Gives the number of records on one page, or nullopt for a refused request, so that a
        // refusal and an empty page stay apart.
        auto count = [&](std::optional<QueryPairs> query) -> std::optional<std::size_t> {
            auto page = keygen::request_with(config, get({kind}, std::move(query)));
            if (!page) return std::nullopt;
            return (*page)["data"].size();
        };
        EXPECT_EQ(count(std::nullopt), 10u) << kind;
        EXPECT_EQ(count(QueryPairs{{"limit", "100"}}), 100u) << kind;
        // The second page holds what the first hundred left over. This works as long as fewer than
        // 200 records are held.
        EXPECT_EQ(count(QueryPairs{{"page[number]", "2"}, {"page[size]", "100"}}), held - 100)
            << kind;
        // One more than the largest size is refused, not cut down to 100.
        EXPECT_EQ(count(QueryPairs{{"page[number]", "1"}, {"page[size]", "101"}}), std::nullopt)
            << kind;
    }
}

TEST_F(FakeService, IdsAreOneSegmentAndUnknownPathsAreNotFound) {
    fake_keygen::Record odd;
    odd.type = "widgets";
    // The slash and the question mark would end the segment or the path if they were sent as they
    // are. The client has to encode them and the fake has to decode them after splitting the path.
    odd.id = "a/b?c";
    odd.attributes = {{"name", "odd"}};
    fake.store().insert(odd);
    auto read = send(get({"widgets", "a/b?c"}));
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ((*read)["data"]["id"], "a/b?c");

    // With the odd record stored, "a" alone must not find it, and neither must "a" and "b" as two
    // segments. "gadgets" was never installed, and ".." is looked up as an id like any other and
    // does not lead up the path.
    for (const auto& segments : std::vector<std::vector<std::string>>{
             {"widgets", "a"}, {"widgets", "a", "b"}, {"gadgets"}, {"widgets", ".."}}) {
        auto missing = send(get(segments));
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().kind, ClientErrorKind::NotFound);
    }

    // The token is valid for the fake, so this shows that an account it does not have is answered
    // as not found and not as a failed login.
    keygen::ClientConfig other_account = config_for(fake, fake.options().token);
    other_account.api_url = fake.base_url() + "/v1/accounts/someone-else";
    other_account.api_prefix = "widgets";
    auto refused = keygen::request_with(other_account, get({}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ClientErrorKind::NotFound);
}

TEST(FakeServiceModes, AMultiplayerServiceRefusesEveryPathWithoutTheAccount) {
    using fake_keygen::ServiceMode;
    struct Case {
        ServiceMode mode;
        // The empty text works as "no header" because reading an absent header gives an empty text
        // too.
        const char* header;  // "Keygen-Mode" on every answer; "" for none
    };
    const Case cases[] = {{ServiceMode::Unstated, ""},
                          {ServiceMode::Singleplayer, "singleplayer"},
                          {ServiceMode::Multiplayer, "multiplayer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // A service of its own for each mode, as the mode is one of the options it is made with.
        FakeKeygen fake({.account = "acme", .mode = c.mode});
        // Plain HTTP without the keygen client, so that the paths with and without the account are
        // sent exactly as written.
        httplib::Client client(fake.base_url());
        const httplib::Headers token = {{"Authorization", "Bearer " + fake.options().token}};
        const bool multiplayer = c.mode == ServiceMode::Multiplayer;
        struct Exchange {
            std::string path;
            httplib::Headers headers;
            int status;
        };
        // Only the two "/v1/products" rows depend on the mode. Without a token that path gives 401
        // in the other modes but 404 in multiplayer mode. Ping needs neither account nor token in
        // any mode.
        const Exchange exchanges[] = {
            {"/v1/accounts/acme/products", token, 200},
            {"/v1/products", token, multiplayer ? 404 : 200},
            // The account is found before the token is looked up in it.
            {"/v1/products", {}, multiplayer ? 404 : 401},
            {"/v1/ping", {}, 200},
            {"/v1/accounts/acme/ping", {}, 200},
        };
        for (const auto& e : exchanges) {
            auto answer = client.Get(e.path, e.headers);
            ASSERT_TRUE(answer) << e.path;
            EXPECT_EQ(answer->status, e.status) << e.path;
            EXPECT_EQ(answer->get_header_value("Keygen-Mode"), c.header) << e.path;
            if (!multiplayer || e.status != 404) continue;
            json document = json::parse(answer->body);
            // Compares the whole list of errors, so an additional member or a second error would
            // fail here.
            EXPECT_EQ(document["errors"],
                      json::parse(R"([{"title":"Not found","detail":"account is required",)"
                                  R"("code":"NOT_FOUND","source":{"parameter":"account"}}])"));
            EXPECT_TRUE(document["meta"]["id"].is_string());
            EXPECT_EQ(answer->get_header_value("Content-Type"),
                      "application/vnd.api+json; charset=utf-8");
        }
    }
}

TEST(FakeServiceProgram, PrintsItsAddressAndServesUntilKilled) {
    // Whoever runs the tests has to set this variable to the build directory; without it the
    // program cannot be found.
    const char* binary_dir = std::getenv("QUORLAN_BINARY_DIR");
    ASSERT_NE(binary_dir, nullptr);
    std::string program = std::string(binary_dir) + "/tests/fake-keygen";
    // out[0] is the end to read from and out[1] the end to write to. The program's address travels
    // through it.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // Only the child gets here. Its standard output is turned into the pipe before the program
    // replaces it. Port 0 lets the system pick a free port, which is why the test has to read the
    // address from the output.
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(program.c_str(), program.c_str(), "--port", "0", "--token", "t0k", "--account",
              "acme", "--licenses", "3", "--policies", "2", "--users", "2", "--webhook-endpoints",
              "2", static_cast<char*>(nullptr));
        // Reached only when the program could not be started. _exit skips the exit handlers and
        // buffered output that the child inherited from the test process.
        _exit(127);
    }
    // The parent has to give up its copy of the writing end. Otherwise the read below would never
    // see the end of the pipe if the child died before printing a line.
    close(out[1]);
    std::string line;
    // The line is read byte by byte up to the newline, which blocks until the program has printed
    // its address and so also waits for it to start. If the pipe closes first, the line stays
    // short and the check below fails.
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
    // The licenses asked for come after the seeded ones, so they are listed first.
    auto licenses = keygen::request_with(
        config, get({"licenses"}, QueryPairs{{"page[number]", "1"}, {"page[size]", "4"}}));
    ASSERT_TRUE(licenses) << licenses.error().text;
    std::vector<std::string> names;
    for (const auto& license : (*licenses)["data"]) names.push_back(license["attributes"]["name"]);
    // Three licenses were asked for and the page holds four, so the last place shows the newest of
    // those the service starts with.
    EXPECT_EQ(names,
              (std::vector<std::string>{"License 3", "License 2", "License 1", "Legacy seat"}));
    auto users = keygen::request_with(config, get({"users"}, QueryPairs{{"limit", "2"}}));
    ASSERT_TRUE(users) << users.error().text;
    // With two users asked for, the second was stored last and so comes first.
    EXPECT_EQ((*users)["data"][0]["attributes"]["email"], "user2@example.org");
    auto endpoints = keygen::request_with(config, get({"webhook-endpoints"}));
    ASSERT_TRUE(endpoints) << endpoints.error().text;
    EXPECT_EQ((*endpoints)["data"][0]["attributes"]["url"], "https://hooks.example.org/endpoint-2");
    // The account given on the command line must be known under its path; as above, "ping" goes in
    // as the prefix.
    config.api_url = line + "/v1/accounts/acme";
    config.api_prefix = "ping";
    auto ping = keygen::send_raw(config, get({}));
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->status, 200);

    kill(child, SIGTERM);
    int status = 0;
    // Waits until the program has ended and collects its status, so that no process is left
    // behind.
    waitpid(child, &status, 0);
    // A program that SIGTERM simply killed would not count as exited. This and the status of 0
    // show that it catches the signal and shuts down in order.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
