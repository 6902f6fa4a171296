/*
 * Runs the keygen client, mostly against servers on the local machine, and compares what crosses
 * the connection and what reaches the caller with exact expected values. A test builds a
 * ClientConfig, fills a Request and hands both to send_raw, which yields the status, headers and
 * body, or to request_with, which yields parsed JSON or a ClientError. RawHttpServer serves where
 * the request line, the header order or an unfinished answer matters, RecordingServer where a
 * canned answer and header lookup are enough. One test goes through install_config and request,
 * which share an installed configuration, so it puts the default one back after its two requests.
 */
#include "keygen/client.hpp"

#include <gtest/gtest.h>

#include "keygen/http.hpp"
#include "support/raw_http_server.hpp"
#include "support/recording_server.hpp"

namespace {

using keygen::ClientConfig;
using keygen::ClientErrorKind;
using keygen::Method;
using keygen::QueryPairs;
using keygen::Request;
using test_support::RawHttpServer;
using test_support::RecordingServer;
using Names = std::vector<std::string>;

// The refused-connection test searches an error text for this value, so it has to be a text that
// no ordinary message would contain by chance.
const char* const kToken = "admin-secret-token";

// Leaves token, user agent and environment unset, so a bodyless request made with it carries no
// header for them. The account is "acc", yet with for_account set the request lines expected below
// have no account segment: "/v1/licenses", not a path through the account.
ClientConfig config_for(const std::string& base_url) {
    ClientConfig config = keygen::default_config();
    config.api_url = base_url;
    config.account = "acc";
    config.for_account = true;
    return config;
}

// Adds the three optional settings to config_for; each of them brings one more header: User-Agent,
// Keygen-Environment and Authorization.
ClientConfig full_config(const std::string& base_url) {
    ClientConfig config = config_for(base_url);
    config.user_agent = "Quorlan/1.0.0";
    config.environment = "staging";
    config.token = keygen::Token(kToken);
    return config;
}

TEST(ClientRequest, GetWithParametersSendsTheQueryAndEveryHeaderInOrder) {
    RawHttpServer server;
    Request request;
    request.segments = {"licenses"};
    // The brackets must arrive percent-encoded, "[" as %5B and "]" as %5D, and the pairs must keep
    // the order given here.
    request.query = QueryPairs{{"limit", "10"}, {"page[size]", "5"}};
    ASSERT_TRUE(keygen::send_raw(full_config(server.base_url()), request));

    // The reference r below points into this vector, so the vector has to live until the last
    // check.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    // The query goes as given: the lists' records write their paging.
    EXPECT_EQ(r.request_line, "GET /v1/licenses?limit=10&page%5Bsize%5D=5 HTTP/1.1");
    EXPECT_EQ(r.header_names(), (Names{"Host", "Accept", "Content-Type", "User-Agent",
                                       "Keygen-Environment", "Keygen-Version", "Authorization"}));
    // The positions are those of the name list above. Position 0 is Host, whose value depends on
    // the server's address and is not compared.
    EXPECT_EQ(r.headers[1].second, "application/vnd.api+json");
    EXPECT_EQ(r.headers[2].second, "application/vnd.api+json");
    EXPECT_EQ(r.headers[3].second, "Quorlan/1.0.0");
    EXPECT_EQ(r.headers[4].second, "staging");
    EXPECT_EQ(r.headers[5].second, "1.7");
    EXPECT_EQ(r.headers[6].second, std::string("Bearer ") + kToken);
    EXPECT_EQ(r.body, "");
}

// One request with the exact text it must put on the wire. The configuration is a function and not
// a value because the server's address is known only once the loop has started that case's server.
struct WireCase {
    const char* name;
    Request request;
    ClientConfig (*config)(const std::string&);
    std::string request_line;
    Names header_names;
    std::string body;
};

// Holds a license key and no token, the one combination here in which the key is what authorizes a
// request.
ClientConfig license_key_config(const std::string& base_url) {
    ClientConfig config = config_for(base_url);
    config.license_key = "LK-1";
    return config;
}

TEST(ClientRequest, MethodsBodiesAndOptionalHeadersGoOnTheWireExactly) {
    Request create;
    create.method = Method::Post;
    create.segments = {"products"};
    create.body =
        nlohmann::json::parse(R"({"data":{"type":"products","attributes":{"name":"A b"}}})");
    create.query = QueryPairs{{"ignored", "1"}};  // only GET turns parameters into a query
    // The copy takes the ignored query along, so PATCH is also checked to drop it: the expected
    // path ends in "p%2F1" with no "?" after it.
    Request update = create;
    update.method = Method::Patch;
    // The slash belongs to the id. It has to be sent as %2F, or the service would see two path
    // segments.
    update.segments = {"products", "p/1"};
    // A POST without a body still announces a Content-Length, but no Content-Type, since there is
    // nothing to describe.
    Request action;
    action.method = Method::Post;
    action.segments = {"users", "u1", "actions", "ban"};
    Request remove;
    // DELETE sends neither Content-Type nor Content-Length here. The space in the id becomes %20,
    // not "+", which means a space only in form-encoded text.
    remove.method = Method::Delete;
    remove.segments = {"webhook-endpoints", "w 1"};
    Request list_without_filters;
    list_without_filters.segments = {"machines"};
    // A query that is present but empty differs from an absent one: this request ends in a bare
    // "?" and carries Content-Type, while the ping below, without a query, has neither.
    list_without_filters.query = QueryPairs{};
    Request ping;
    ping.segments = {"ping"};

    // The JSON library keeps object keys sorted, so "attributes" comes before "type" although the
    // text parsed above has them the other way round.
    const std::string body = R"({"data":{"attributes":{"name":"A b"},"type":"products"}})";
    const WireCase cases[] = {
        {"create",
         create,
         full_config,
         "POST /v1/products HTTP/1.1",
         {"Host", "Accept", "Content-Type", "User-Agent", "Keygen-Environment", "Keygen-Version",
          "Authorization", "Content-Length"},
         body},
        {"update",
         update,
         config_for,
         "PATCH /v1/products/p%2F1 HTTP/1.1",
         {"Host", "Accept", "Content-Type", "Keygen-Version", "Content-Length"},
         body},
        {"action",
         action,
         config_for,
         "POST /v1/users/u1/actions/ban HTTP/1.1",
         {"Host", "Accept", "Keygen-Version", "Content-Length"},
         ""},
        {"delete",
         remove,
         config_for,
         "DELETE /v1/webhook-endpoints/w%201 HTTP/1.1",
         {"Host", "Accept", "Keygen-Version"},
         ""},
        {"empty list query",
         list_without_filters,
         config_for,
         "GET /v1/machines? HTTP/1.1",
         {"Host", "Accept", "Content-Type", "Keygen-Version"},
         ""},
        {"license key",
         ping,
         license_key_config,
         "GET /v1/ping HTTP/1.1",
         {"Host", "Accept", "Keygen-Version", "Authorization"},
         ""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh server, so the count of one request below speaks for that case
        // alone.
        RawHttpServer server;
        auto response = keygen::send_raw(c.config(server.base_url()), c.request);
        ASSERT_TRUE(response) << c.name << ": " << response.error().text;
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].request_line, c.request_line) << c.name;
        EXPECT_EQ(requests[0].header_names(), c.header_names) << c.name;
        EXPECT_EQ(requests[0].body, c.body) << c.name;
    }
}

// Sends the same ping twice with one configuration, which keeps its license key when the token is
// added, to show that the token wins over the key.
TEST(ClientRequest, LicenseKeyAuthorizationOnlyWithoutToken) {
    RawHttpServer server;
    ClientConfig config = license_key_config(server.base_url());
    Request ping;
    ping.segments = {"ping"};
    ASSERT_TRUE(keygen::send_raw(config, ping));
    config.token = keygen::Token(kToken);
    ASSERT_TRUE(keygen::send_raw(config, ping));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Authorization can be read as the last header because a ping has no body; with a body,
    // Content-Length would follow it.
    EXPECT_EQ(requests[0].headers.back().second, "License LK-1");
    EXPECT_EQ(requests[1].headers.back().second, std::string("Bearer ") + kToken);
}

// Control bytes in a value could end a header early and begin another one. Each case spoils one
// setting, and the request must then fail as a whole before anything is sent, not go out with the
// value cut or cleaned.
TEST(ClientRequest, AHeaderValueWithAControlByteSendsNothing) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer.
        void (*spoil)(ClientConfig&);
    };
    // The user agent with a NUL is built with its length of 3, because a plain C string would end
    // at the NUL and leave just "a".
    const Case cases[] = {
        {"token with line break", [](ClientConfig& c) { c.token = keygen::Token("abc\ndef"); }},
        {"token with carriage return",
         [](ClientConfig& c) { c.token = keygen::Token("abc\r\nX-Evil: 1"); }},
        {"user agent with NUL", [](ClientConfig& c) { c.user_agent = std::string("a\0b", 3); }},
        {"version with DEL", [](ClientConfig& c) { c.api_version = "1.7\x7F"; }},
        {"environment with escape", [](ClientConfig& c) { c.environment = "e\x1B"; }},
    };
    for (const auto& c : cases) {
        RecordingServer server;
        ClientConfig config = config_for(server.base_url());
        c.spoil(config);
        Request ping;
        ping.segments = {"ping"};
        auto result = keygen::request_with(config, ping);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().kind, ClientErrorKind::InvalidHeader) << c.name;
        // Both spoiled tokens begin with "abc", so its absence shows that the message does not
        // quote the value it refuses. For the other cases this holds anyway.
        EXPECT_EQ(result.error().text.find("abc"), std::string::npos) << c.name;
        // The server was reachable, so an empty record means that the refusal came before sending.
        EXPECT_TRUE(server.requests().empty()) << c.name;
    }
}

TEST(ClientRequest, TabsAndHighBytesMayTravelInHeaders) {
    RecordingServer server;
    ClientConfig config = config_for(server.base_url());
    // A tab is a control byte too, but a permitted one. The last two bytes are one accented letter
    // in UTF-8, both above 0x7F, and have to arrive unchanged.
    config.user_agent = "Quorlan\t1.0 \xC3\xA9";
    Request ping;
    ping.segments = {"ping"};
    ASSERT_TRUE(keygen::request_with(config, ping));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "Quorlan\t1.0 \xC3\xA9");
}

TEST(ClientRequest, ARefusedConnectionIsHttpClientWithoutTheToken) {
    ClientConfig config =
        full_config("http://127.0.0.1:" + std::to_string(test_support::closed_port()));
    Request ping;
    ping.segments = {"ping"};
    auto result = keygen::request_with(config, ping);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ClientErrorKind::HttpClient);
    EXPECT_FALSE(result.error().text.empty());
    // The configuration does carry the token, so this checks that a message meant for display
    // gives no credentials away.
    EXPECT_EQ(result.error().text.find(kToken), std::string::npos);
}

TEST(ClientRequest, OnlyHttpAndHttpsAreSpoken) {
    // A scheme the client does not speak comes back as an error value of the same kind as a failed
    // connection.
    ClientConfig config = config_for("ftp://127.0.0.1:1");
    Request ping;
    ping.segments = {"ping"};
    auto result = keygen::request_with(config, ping);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ClientErrorKind::HttpClient);
}

// The two calls treat a redirect differently: send_raw hands the 302 over as an ordinary response,
// while request_with turns it into an error. Neither may contact the target, which would otherwise
// receive the token.
TEST(ClientRequest, ARedirectIsNotFollowed) {
    RecordingServer target;
    RecordingServer server;
    test_support::CannedResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", target.base_url() + "/v1/ping"}};
    moved.body = "moved";
    server.respond(moved);
    Request ping;
    ping.segments = {"ping"};
    auto response = keygen::send_raw(full_config(server.base_url()), ping);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(target.requests().empty());

    // The canned answer set once above serves this second request as well.
    auto document = keygen::request_with(full_config(server.base_url()), ping);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().kind, ClientErrorKind::Redirected);
    EXPECT_EQ(keygen::display_text(document.error()),
              "The service answered with a redirect to " + target.base_url() +
                  "/v1/ping; redirects are not followed (status 302)");
    EXPECT_TRUE(target.requests().empty());
}

TEST(ClientRequest, ARedirectNamesItsLocation) {
    // Longer than a message may carry. The 308 case expects "/" and 99 of these letters, so 100
    // characters of the Location are kept.
    const std::string far(200, 'a');
    struct Case {
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string text;
    };
    const Case cases[] = {
        {301,
         {{"Location", "https://elsewhere.example/v1/products/p1"}},
         "The service answered with a redirect to https://elsewhere.example/v1/products/p1; "
         "redirects are not followed (status 301)"},
        // The service's own text, cut to what a message can carry.
        {308,
         {{"Location", "/" + far}},
         "The service answered with a redirect to /" + far.substr(0, 99) +
             "; redirects are not followed (status 308)"},
        // Without a Location there is nowhere it points to.
        {304, {}, "The service's answer is empty (status 304, content type text/html)"},
    };
    for (const auto& c : cases) {
        RecordingServer server;
        // A 304 has no body by the HTTP standard, so its case gets an empty one, and the message
        // expected then is about the empty answer.
        server.respond({.status = c.status,
                        .body = c.status == 304 ? "" : "<a>moved</a>",
                        .content_type = "text/html",
                        .headers = c.headers});
        Request get;
        get.segments = {"products", "p1"};
        auto result = keygen::request_with(config_for(server.base_url()), get);
        ASSERT_FALSE(result) << c.status;
        EXPECT_EQ(keygen::display_text(result.error()), c.text) << c.status;
        EXPECT_EQ(server.requests().size(), 1u) << c.status;
    }
}

TEST(ClientRequest, AnEndlessAnswerIsRefusedAtTheLimit) {
    RawHttpServer server;
    // A list that never ends, as fast as the connection takes it.
    server.respond_endlessly(
        "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.api+json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n" +
            RawHttpServer::chunk(R"({"data":[)"),
        RawHttpServer::chunk([] {
            // Each chunk repeats the two bytes "0," 16 * 1024 times, which makes 32 KiB, so the 32
            // MiB limit is passed after about 1024 chunks.
            std::string zeros;
            for (int i = 0; i < 16 * 1024; ++i) zeros += "0,";
            return zeros;
        }()),
        std::size_t{1} << 30);
    Request list;
    list.segments = {"licenses"};
    auto answer = keygen::request_with(config_for(server.base_url()), list);
    ASSERT_FALSE(answer);
    // The document never closes, so the size has to be noticed while data arrives; waiting for the
    // end to parse it would not finish in time.
    EXPECT_EQ(answer.error().kind, ClientErrorKind::AnswerTooLarge);
    EXPECT_EQ(keygen::display_text(answer.error()),
              "The service's answer is over the 32 MiB limit; its transfer was stopped");
}

TEST(ClientRequest, AServiceThatStopsAnsweringTimesOutInTheProgramsWords) {
    RawHttpServer server;
    // Part of a list, then nothing while the connection stays open.
    server.respond_then_stall(
        "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.api+json\r\nContent-Length: 500\r\n\r\n"
        R"({"data":[{"id":"l1",)");
    // Requests wait 30 s; the call's own time-out keeps the test short.
    auto answer = keygen::perform({.url = server.base_url() + "/v1/licenses",
                                   .headers = {},
                                   .body = std::nullopt,
                                   .timeout_seconds = 1});
    // Content-Length promised 500 bytes and far fewer came, so the client has to go on waiting
    // until its time is up. The message must name the 1 s of this call.
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, ClientErrorKind::TimedOut);
    EXPECT_EQ(keygen::display_text(answer.error()), "The service gave no answer within 1 s");
}

TEST(ClientRequest, ResponseHeadersAreLowerCaseAndFoundInAnyCase) {
    RecordingServer server;
    test_support::CannedResponse canned;
    // The spaces around "r1" are not part of the value and must be gone when it is read back.
    canned.headers = {{"Keygen-Version", "1.8"}, {"X-Request-Id", " r1 "}};
    canned.body = "{}";
    server.respond(canned);
    Request ping;
    ping.segments = {"ping"};
    auto response = keygen::send_raw(config_for(server.base_url()), ping);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->headers.count("keygen-version"), 1u);
    // Looking up in capitals and getting the lower-case key back shows both halves of the rule:
    // names are stored in lower case and compared without regard to case.
    EXPECT_EQ(response->headers.find("KEYGEN-VERSION")->first, "keygen-version");
    EXPECT_EQ(response->headers.find("x-request-id")->second, "r1");
}

// The expected text has two readings, and the loop picks one by the outcome. A case that ends the
// wrong way still fails, because dumped JSON never equals an error message.
struct SuccessCase {
    int status;
    std::string body;
    std::string content_type;
    std::string expected;  // compact JSON, or the AnswerNotJson text
};

TEST(ClientRequest, SuccessAnswersMustBeJsonExceptNoContent) {
    const std::string json_type = "application/vnd.api+json";
    // An empty body is accepted with 204 and read as null, but refused with 200. The bytes 0xE9
    // and 0xC3 each begin a longer UTF-8 sequence that the quote after them breaks off. The page
    // of 10 MiB stays under the 32 MiB limit, so it is refused for its content and not for its
    // size.
    const SuccessCase cases[] = {
        {200, R"({"data": {"id": "1"}})", json_type, R"({"data":{"id":"1"}})"},
        {201, " null ", json_type, "null"},
        {204, "", json_type, "null"},
        {200, "", json_type,
         "The service's answer is empty (status 200, content type application/vnd.api+json)"},
        {200, "ok", "text/plain",
         "The service's answer is not JSON (status 200, content type text/plain)"},
        // A cut answer: what arrived is the start of a document.
        {202, "{\"data\":", json_type,
         "The service's answer is not valid JSON (status 202, content type "
         "application/vnd.api+json)"},
        // JSON text is UTF-8: other bytes are named as such, not as broken JSON.
        {200, "{\"data\":\"caf\xE9\"}", json_type,
         "The service's answer is not UTF-8 text (status 200, content type "
         "application/vnd.api+json)"},
        {200, "{\"data\":\"\xC3\"}", "",
         "The service's answer is not UTF-8 text (status 200, no content type)"},
        // A big page in place of a document: named, never quoted.
        {200, "<html>" + std::string(10 * 1024 * 1024, 'x') + "</html>", "text/html",
         "The service's answer is not JSON (status 200, content type text/html)"},
    };
    for (const auto& c : cases) {
        RecordingServer server;
        test_support::CannedResponse canned;
        canned.status = c.status;
        canned.body = c.body;
        canned.content_type = c.content_type;
        server.respond(canned);
        Request get;
        get.segments = {"products", "p1"};
        auto result = keygen::request_with(config_for(server.base_url()), get);
        if (result) {
            EXPECT_EQ(result->dump(), c.expected) << c.status;
        } else {
            EXPECT_EQ(result.error().kind, ClientErrorKind::AnswerNotJson) << c.status;
            EXPECT_EQ(keygen::display_text(result.error()), c.expected);
        }
    }
}

// The configuration is looked up when a request is made, so replacing it between two calls sends
// the second one to the other server.
TEST(ClientRequest, EachRequestReadsTheInstalledConfiguration) {
    RecordingServer first;
    RecordingServer second;
    Request ping;
    ping.segments = {"ping"};
    ASSERT_TRUE(keygen::install_config(full_config(first.base_url())));
    EXPECT_TRUE(keygen::request(ping));
    ASSERT_TRUE(keygen::install_config(config_for(second.base_url())));
    EXPECT_TRUE(keygen::request(ping));
    // The installed configuration outlives this test, so the default is put back for whatever runs
    // later in the same process.
    ASSERT_TRUE(keygen::install_config(keygen::default_config()));

    ASSERT_EQ(first.requests().size(), 1u);
    ASSERT_EQ(second.requests().size(), 1u);
    EXPECT_EQ(first.requests()[0].header("Authorization"), std::string("Bearer ") + kToken);
    // The second configuration has no token or user agent. Their absence shows that installing
    // replaces the former configuration as a whole and merges nothing from it.
    EXPECT_FALSE(second.requests()[0].has_header("Authorization"));
    EXPECT_FALSE(second.requests()[0].has_header("User-Agent"));
}

// The helpers above start from these defaults and change only some of them: the "v1" and "1.7" in
// the expected requests come from here.
TEST(ClientConfiguration, DefaultsPointAtThePublicAddressWithoutCredentials) {
    ClientConfig config = keygen::default_config();
    EXPECT_EQ(config.api_url, keygen::public_api_url());
    EXPECT_EQ(config.api_version, "1.7");
    EXPECT_EQ(config.api_prefix, "v1");
    EXPECT_EQ(config.account, "");
    EXPECT_FALSE(config.token);
    EXPECT_FALSE(config.user_agent);
    EXPECT_FALSE(config.environment);
    EXPECT_EQ(config.max_clock_drift, 5);
    EXPECT_EQ(config.verify_keygen_signature, true);
}

}  // namespace
