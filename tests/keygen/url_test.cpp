/*
 * Checks how a request's address is put together, from single bytes up to the whole URL. The first
 * tests cover the two encodings, one for path segments and one for form queries, and the turning
 * of JSON arguments into query pairs. The later ones give build_url a configuration, segments and
 * an optional query, and compare the full text, so they depend on both encodings. Failures come
 * back as error values with a kind and a text, and the tests check these too.
 */
#include "keygen/url.hpp"

#include <gtest/gtest.h>

namespace {

using keygen::ClientErrorKind;
using keygen::QueryPairs;

// In the table of refused JSON values, expected holds the error text instead of a result.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(PathSegment, EncodesEveryCharacterThatCouldEndOrSplitTheSegment) {
    // The percent sign is encoded as well, so an id that already looks encoded survives one
    // decoding: "%2F" goes out as "%252F" and is read back as "%2F". Dots are encoded only when
    // the whole segment is "." or "..", which URL handling would otherwise take as a step within
    // the path; "..." and ".hidden" stay.
    const TextCase cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"!$&'()*+,;=:@", "!$&'()*+,;=:@"},
        {"a/b", "a%2Fb"},
        {"a?b=c", "a%3Fb=c"},
        {"a#b", "a%23b"},
        {"100%", "100%25"},
        {"%2F", "%252F"},
        {"a b", "a%20b"},
        {"\"<>`{}[]\\^|", "%22%3C%3E%60%7B%7D%5B%5D%5C%5E%7C"},
        {std::string("\x01\x7F", 2), "%01%7F"},
        {"\xC3\xA9", "%C3%A9"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keygen::encode_path_segment(c.input), c.expected) << c.input;
}

TEST(FormEncoding, FollowsTheFormSerializerByteRules) {
    // The rules differ from those for a path segment: a space becomes a plus, so a real plus must
    // become %2B, and "~", "!" and the parentheses are encoded while "*" stays. Text outside ASCII
    // is encoded byte by byte, two bytes giving two escapes.
    const TextCase cases[] = {
        {"page[size]", "page%5Bsize%5D"},
        {"a b", "a+b"},
        {"*-._", "*-._"},
        {"~!'()", "%7E%21%27%28%29"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"\xC3\xA9", "%C3%A9"},
        {"/?#%", "%2F%3F%23%25"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(keygen::form_urlencode(c.input), c.expected) << c.input;
}

TEST(FormEncoding, JoinsPairsInTheirOrder) {
    EXPECT_EQ(keygen::form_encode_query({}), "");
    EXPECT_EQ(keygen::form_encode_query({{"limit", "10"}, {"page[number]", "2"}, {"q", "a b"}}),
              "limit=10&page%5Bnumber%5D=2&q=a+b");
    // The equals sign is written even when the name or the value is empty, so an empty pair still
    // takes its place in the query.
    EXPECT_EQ(keygen::form_encode_query({{"", ""}, {"x", ""}}), "=&x=");
}

TEST(QueryPairsFromJson, WritesScalarsAndRefusesNestedValues) {
    auto pairs = keygen::to_query_pairs(nlohmann::json::parse(
        R"({"status":"ACTIVE","limit":10,"neg":-2,"ratio":1.5,"flag":true,"off":false})"));
    ASSERT_TRUE(pairs) << pairs.error().text;
    // The JSON object keeps its keys sorted, so the pairs come out by name and not as written:
    // "status" is first in the text and last here.
    EXPECT_EQ(*pairs, (QueryPairs{{"flag", "true"},
                                  {"limit", "10"},
                                  {"neg", "-2"},
                                  {"off", "false"},
                                  {"ratio", "1.5"},
                                  {"status", "ACTIVE"}}));

    // No arguments at all is a valid case: null and both empty containers give an empty list, not
    // an error.
    for (const char* empty : {"null", "[]", "{}"}) {
        auto none = keygen::to_query_pairs(nlohmann::json::parse(empty));
        ASSERT_TRUE(none) << empty;
        EXPECT_TRUE(none->empty()) << empty;
    }

    // The text tells where the refusal happened: at a value inside an object, at an element of an
    // array, or at the top level. A two-element array is not taken as a name and value, and a null
    // is refused as a value although it is accepted at the top level.
    const TextCase refused[] = {
        {R"({"a":null})", "unsupported value"},
        {R"({"a":[1]})", "unsupported value"},
        {R"({"a":{"b":"c"}})", "unsupported value"},
        {R"([["a","b"]])", "unsupported pair"},
        {R"("text")", "top-level serializer supports only maps and structs"},
        {"7", "top-level serializer supports only maps and structs"},
        {"true", "top-level serializer supports only maps and structs"},
    };
    for (const auto& c : refused) {
        auto result = keygen::to_query_pairs(nlohmann::json::parse(c.input));
        ASSERT_FALSE(result) << c.input;
        EXPECT_EQ(result.error().kind, ClientErrorKind::UrlEncode) << c.input;
        EXPECT_EQ(result.error().text, c.expected) << c.input;
    }
}

struct UrlCase {
    std::string api_url;
    std::string account;
    std::vector<std::string> segments;
    // No value and an empty list differ: without a value the base URL's own query is kept, while
    // an empty list replaces it and leaves a bare "?".
    std::optional<QueryPairs> query;
    std::string expected;
};

TEST(RequestUrl, FollowsTheAccountsTrailingSlashAndQueryRules) {
    const std::string pub = keygen::public_api_url();
    const UrlCase cases[] = {
        // The public address alone gets the account's segments, even an empty account.
        {pub, "acc", {"licenses"}, std::nullopt, pub + "/v1/accounts/acc/licenses"},
        {pub, "", {"licenses"}, std::nullopt, pub + "/v1/accounts//licenses"},
        // The same address with a trailing slash is another address.
        {pub + "/", "acc", {"licenses"}, std::nullopt, pub + "/v1/licenses"},
        {"https://keygen.example.com",
         "acc",
         {"licenses"},
         std::nullopt,
         "https://keygen.example.com/v1/licenses"},
        {"http://127.0.0.1:9/api",
         "acc",
         {"licenses"},
         std::nullopt,
         "http://127.0.0.1:9/api/v1/licenses"},
        {"http://127.0.0.1:9/api/",
         "acc",
         {"licenses"},
         std::nullopt,
         "http://127.0.0.1:9/api//v1/licenses"},
        // An id is exactly one segment whatever it holds; empty segments are kept.
        {"http://h",
         "",
         {"licenses", "a/b?c#d"},
         std::nullopt,
         "http://h/v1/licenses/a%2Fb%3Fc%23d"},
        {"http://h", "", {"licenses", ".."}, std::nullopt, "http://h/v1/licenses/%2E%2E"},
        {"http://h",
         "",
         {"licenses", "", "actions", "suspend"},
         std::nullopt,
         "http://h/v1/licenses//actions/suspend"},
        {"http://h", "", {}, std::nullopt, "http://h/v1"},
        // A query, also an empty one, replaces the base URL's; the fragment never travels.
        {"http://h", "", {"licenses"}, QueryPairs{}, "http://h/v1/licenses?"},
        // The client knows no paging: a query goes as given, in its order.
        {"http://h",
         "",
         {"licenses"},
         QueryPairs{{"page[size]", "5"}, {"limit", "2"}},
         "http://h/v1/licenses?page%5Bsize%5D=5&limit=2"},
        {"http://h/x?old=1#frag", "", {"ping"}, QueryPairs{{"a", "1"}}, "http://h/x/v1/ping?a=1"},
        {"http://h/x?old=1#frag", "", {"ping"}, std::nullopt, "http://h/x/v1/ping?old=1"},
    };
    // Only the address and the account are set, so the mode stays at its default and the address
    // alone decides whether the account is named.
    for (const auto& c : cases) {
        keygen::ClientConfig config = keygen::default_config();
        config.api_url = c.api_url;
        config.account = c.account;
        auto url = keygen::build_url(config, c.segments, c.query);
        ASSERT_TRUE(url) << c.api_url << ": " << url.error().text;
        EXPECT_EQ(*url, c.expected) << c.api_url;
    }
}

// The account appears in the path if the address is the public one or the mode is multiplayer;
// either is enough.
TEST(RequestUrl, AMultiplayerServiceIsAddressedWithTheAccount) {
    const std::string pub = keygen::public_api_url();
    struct Case {
        std::string api_url;
        keygen::ServiceMode mode;
        std::string expected;
    };
    // The public address gives the same URL in both modes listed, so a stated singleplayer mode
    // does not take the account out there. Elsewhere an unstated mode counts like singleplayer.
    const Case cases[] = {
        {"http://h/api", keygen::ServiceMode::Multiplayer, "http://h/api/v1/accounts/acc/licenses"},
        {"http://h/api", keygen::ServiceMode::Singleplayer, "http://h/api/v1/licenses"},
        {"http://h/api", keygen::ServiceMode::Unstated, "http://h/api/v1/licenses"},
        {pub, keygen::ServiceMode::Singleplayer, pub + "/v1/accounts/acc/licenses"},
        {pub, keygen::ServiceMode::Multiplayer, pub + "/v1/accounts/acc/licenses"},
    };
    for (const auto& c : cases) {
        keygen::ClientConfig config = keygen::default_config();
        config.api_url = c.api_url;
        config.account = "acc";
        config.mode = c.mode;
        auto url = keygen::build_url(config, {"licenses"}, std::nullopt);
        ASSERT_TRUE(url) << c.api_url << ": " << url.error().text;
        EXPECT_EQ(*url, c.expected) << c.api_url;
    }
}

TEST(RequestUrl, AnAddressThatDoesNotParseIsUrlParse) {
    // Among these are an address without a scheme, a space inside a host and an IPv6 host whose
    // bracket is never closed.
    for (const char* bad : {"", "not a url", "https://bad host", "https://[::1"}) {
        keygen::ClientConfig config = keygen::default_config();
        config.api_url = bad;
        auto url = keygen::build_url(config, {"ping"}, std::nullopt);
        ASSERT_FALSE(url) << bad;
        EXPECT_EQ(url.error().kind, ClientErrorKind::UrlParse) << bad;
        // The kind is fixed but the wording is not: the text only has to say something.
        EXPECT_FALSE(url.error().text.empty()) << bad;
    }
}

}  // namespace
