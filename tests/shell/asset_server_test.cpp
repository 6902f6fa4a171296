/*
 * Checks how a URL of the page turns into an answer from a table of brotli-compressed assets.
 * Fixture compresses test texts and stores them under their keys, and its table goes with a URL
 * into shell::serve, whose status, type, body and headers are compared. Parameterised cases cover
 * path clean-up and fallbacks, and single tests cover undecodable streams, a table with no index
 * page, invalid UTF-8 and large entries. The remaining tests parse the content security policy
 * into directives and check the key normalisation by itself.
 */
#include "shell/asset_server.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kIndex =
    "<!DOCTYPE html><html lang=\"en\"><head><title>Quorlan</title></head><body><div "
    "id=\"root\"></div></body></html>";
constexpr const char* kScript = "console.log('interface');";
constexpr const char* kStyle = "body { margin: 0; }";
constexpr const char* kLogo = "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>";

std::vector<unsigned char> brotli(const std::string& text) {
    // The bound from the library plus 16 spare bytes gives the encoder enough room to finish in
    // one call.
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    // size goes in as the capacity of out and comes back as the number of bytes written, which the
    // resize below uses to cut off the unused tail. A failure is recorded without ending the test,
    // because EXPECT_TRUE is not fatal.
    EXPECT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const uint8_t*>(text.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

// A table as the build embeds it, plus entries the tests need to reach the fallbacks.
class Fixture {
  public:
    Fixture& add(std::string key, const std::string& content) {
        return add_stored(std::move(key), brotli(content));
    }
    // Takes the bytes as they are, without compressing them, so a test can plant a stream that
    // does not decode. Returns the fixture itself to allow chained calls.
    Fixture& add_stored(std::string key, std::vector<unsigned char> stored) {
        m_keys.push_back(std::move(key));
        m_streams.push_back(std::move(stored));
        // The entry is built from the elements inside the deques, not from the parameters, which
        // are already moved from and end with this call.
        m_entries.push_back({m_keys.back(), m_streams.back()});
        return *this;
    }
    shell::AssetTable table() const { return shell::AssetTable(m_entries); }

  private:
    // A deque keeps references to its elements valid when push_back grows it. A vector would
    // relocate the strings, and whatever an entry refers to would be left behind.
    std::deque<std::string> m_keys;
    std::deque<std::vector<unsigned char>> m_streams;
    std::vector<shell::AssetEntry> m_entries;
};

// The keys go in unsorted, so these tests would not hold for a lookup that presumed sorted input.
// Two .txt entries differ only in content, one plain and one HTML, to separate detection by bytes
// from detection by extension.
Fixture interface_fixture() {
    Fixture fixture;
    fixture.add("/logo.svg", kLogo)
        .add("/index.html", kIndex)
        .add("/assets/index-HPXzcDIL.js", kScript)
        .add("/favicon.svg", kLogo)
        .add("/assets/index-DVrKomwp.css", kStyle)
        .add("/guide/index.html", "<p>guide</p>")
        .add("/notes.txt", "plain words")
        .add("/page.txt", "<html><body>not plain</body></html>");
    // Returning the local by name moves it at most. A move hands over the storage of the deques,
    // so their elements keep their addresses, which a copy would not do.
    return fixture;
}

// Every answer may be a document: a missing path gets the index page, whatever its extension.
const std::vector<std::pair<std::string_view, std::string_view>> kAnswerHeaders = {
    {"Access-Control-Allow-Origin", "app://localhost"},
    {"Content-Security-Policy", shell::kContentSecurityPolicy}};

struct ServeCase {
    const char* name;
    const char* url;
    const char* content_type;
    const char* body;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the URL of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const ServeCase& c, std::ostream* os) {
    *os << c.url;
}

class ServeTest : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersFromTheTable) {
    // A named local, so that the keys and streams outlive the temporary table passed to serve and
    // the checks that follow.
    const auto fixture = interface_fixture();
    const auto answer = shell::serve(fixture.table(), GetParam().url);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.content_type, GetParam().content_type);
    EXPECT_EQ(answer.body, GetParam().body);
    EXPECT_EQ(answer.headers, kAnswerHeaders);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ServeTest,
    ::testing::Values(
        ServeCase{"Origin", "app://localhost", "text/html", kIndex},
        ServeCase{"OriginWithSlash", "app://localhost/", "text/html", kIndex},
        ServeCase{"IndexFile", "app://localhost/index.html", "text/html", kIndex},
        ServeCase{"ScriptWithQueryAndFragment", "app://localhost/assets/index-HPXzcDIL.js?v=1#top",
                  "text/javascript", kScript},
        ServeCase{"ScriptAfterDoubleSlash", "app://localhost/assets//index-HPXzcDIL.js",
                  "text/javascript", kScript},
        ServeCase{"ScriptAfterDotSegment", "app://localhost/./assets/index-HPXzcDIL.js",
                  "text/javascript", kScript},
        ServeCase{"ScriptAfterBackslash", "app://localhost/assets\\index-HPXzcDIL.js",
                  "text/javascript", kScript},
        ServeCase{"ScriptWithEncodedDash", "app://localhost/assets/index%2DHPXzcDIL.js",
                  "text/javascript", kScript},
        ServeCase{"StyleWithTrailingSlash", "app://localhost/assets/index-DVrKomwp.css/",
                  "text/css", kStyle},
        // The second slash stays in the path, which then has no known extension.
        ServeCase{"StyleWithTwoTrailingSlashes", "app://localhost/assets/index-DVrKomwp.css//",
                  "text/html", kStyle},
        ServeCase{"Svg", "app://localhost/logo.svg", "image/svg+xml", kLogo},
        ServeCase{"IndexWithoutExtension", "app://localhost/index", "text/html", kIndex},
        ServeCase{"PageOfItsOwn", "app://localhost/guide", "text/html", "<p>guide</p>"},
        ServeCase{"DeepRoute",
                  "app://localhost/dashboard/6f1c2b4e-0000-4000-8000-000000000001/licenses",
                  "text/html", kIndex},
        // A missing script is answered with the page, whose bytes are recognised as HTML first.
        ServeCase{"MissingScript", "app://localhost/assets/missing.js", "text/html", kIndex},
        ServeCase{"MissingSvg", "app://localhost/missing.svg", "image/svg+xml", kIndex},
        ServeCase{"PlainText", "app://localhost/notes.txt", "text/plain", "plain words"},
        ServeCase{"TextThatIsHtml", "app://localhost/page.txt", "text/html",
                  "<html><body>not plain</body></html>"},
        ServeCase{"UpperCaseIndex", "app://localhost/INDEX.HTML", "text/html", kIndex},
        ServeCase{"PathWithoutOrigin", "/assets/index-HPXzcDIL.js", "text/javascript", kScript}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssetServer, StreamThatDoesNotDecodeFallsThroughToTheIndexPage) {
    auto fixture = interface_fixture();
    auto truncated = brotli(std::string(4000, 'x') + "tail");
    // Half of a valid stream lacks its end, so the decoder runs out of input. This is a different
    // failure from bytes that are wrong from the start.
    truncated.resize(truncated.size() / 2);
    fixture.add_stored("/broken.js", {0x1b, 0xff, 0xff, 0xff, 0xff})
        .add_stored("/cut.js", truncated);
    // Taken after the last entry is added, because table() builds from the entries present at that
    // moment.
    const auto table = fixture.table();
    for (const char* url : {"app://localhost/broken.js", "app://localhost/cut.js"}) {
        const auto answer = shell::serve(table, url);
        EXPECT_EQ(answer.status, 200) << url;
        EXPECT_EQ(answer.body, kIndex) << url;
        // Skipping the 15 characters of the origin leaves the key, such as "/broken.js". The
        // lookup reports an undecodable entry just like an absent one, which is what lets serve go
        // on to the index page.
        EXPECT_EQ(table.get(url + std::string("app://localhost").size()), std::nullopt) << url;
    }
}

// With no index page to fall back on, the error text names the path without its leading slash and
// query, so "/assets/other.js?x" becomes "assets/other.js". The headers are the same as on a
// successful answer.
TEST(AssetServer, WithoutAnIndexPageAnswers500NamingThePath) {
    Fixture fixture;
    fixture.add("/assets/app.js", kScript);
    const auto answer = shell::serve(fixture.table(), "app://localhost/assets/other.js?x");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.content_type, "text/plain");
    EXPECT_EQ(answer.body, "asset not found: assets/other.js");
    EXPECT_EQ(answer.headers, kAnswerHeaders);

    // An empty path is reported as index.html, the page it stands for.
    const auto root = shell::serve(Fixture().table(), "app://localhost/");
    EXPECT_EQ(root.body, "asset not found: index.html");
}

TEST(AssetServer, PagesWithInvalidUtf8AreServedWithReplacementCharacters) {
    Fixture fixture;
    // The two bytes of the accented letter are valid and stay, while 0xFF and 0xFE can never occur
    // in UTF-8 and become one replacement character each.
    fixture.add("/index.html", "<p>caf\xC3\xA9 \xFF\xFE ok</p>");
    const auto answer = shell::serve(fixture.table(), "app://localhost/");
    EXPECT_EQ(answer.body, "<p>caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD ok</p>");
}

TEST(AssetServer, DecodesEntriesLargerThanTheirStoredSize) {
    // 1048576 equal characters compress to a tiny stream, so the decoder's output has to grow far
    // beyond the stored size.
    const std::string big(1 << 20, 'a');
    Fixture fixture;
    fixture.add("/big.js", big);
    EXPECT_EQ(fixture.table().get("/big.js"), big);
    // Keys are compared with case, so "/BIG.js" is not "/big.js".
    EXPECT_EQ(fixture.table().get("/BIG.js"), std::nullopt);
}

// Directive name -> sources.
std::map<std::string, std::set<std::string>> policy_directives(std::string_view policy) {
    std::map<std::string, std::set<std::string>> directives;
    std::istringstream parts{std::string(policy)};
    for (std::string part; std::getline(parts, part, ';');) {
        std::istringstream words(part);
        std::string name;
        // Skips the blank part that a trailing semicolon or two in a row leave behind.
        if (!(words >> name)) continue;
        // Browsers ignore a repeated directive, whereas this map would merge its sources with the
        // first, so a repeat has to be reported before the entry is created.
        EXPECT_FALSE(directives.contains(name)) << "repeated " << name;
        auto& sources = directives[name];
        for (std::string source; words >> source;) sources.insert(source);
    }
    return directives;
}

TEST(ContentSecurityPolicy, LoadsAndConnectsOnlyToTheApplicationOrigin) {
    const auto directives = policy_directives(shell::kContentSecurityPolicy);
    // Fatal, because the fallback below calls at("default-src"), which throws when the directive
    // is absent.
    ASSERT_TRUE(directives.contains("default-src"));
    // Beyond the own origin, only what the interface needs: inline style elements of its
    // libraries and data: images. No inline or evaluated script.
    const std::map<std::string, std::set<std::string>> extra = {{"style-src", {"'unsafe-inline'"}},
                                                                {"img-src", {"data:"}}};
    for (const char* fetch :
         {"default-src", "script-src", "style-src", "img-src", "font-src", "connect-src",
          "media-src", "object-src", "frame-src", "worker-src", "manifest-src", "child-src"}) {
        const auto own = directives.find(fetch);
        // A fetch directive that is not set takes its sources from default-src, so the check is
        // made on the sources that apply.
        const auto& sources = own != directives.end() ? own->second : directives.at("default-src");
        for (const auto& source : sources) {
            // The exceptions hold per directive: data: passes for img-src but would fail for
            // connect-src.
            const auto allowed = extra.find(fetch);
            EXPECT_TRUE(source == "'self'" || source == "'none'" ||
                        (allowed != extra.end() && allowed->second.contains(source)))
                << fetch << " allows " << source;
        }
    }
    // These do not fall back to default-src: unset, they allow anything.
    for (const char* own_only : {"base-uri", "form-action", "frame-ancestors"}) {
        ASSERT_TRUE(directives.contains(own_only)) << own_only;
        for (const auto& source : directives.at(own_only))
            EXPECT_TRUE(source == "'self'" || source == "'none'")
                << own_only << " allows " << source;
    }
}

// Empty and "." segments are dropped, a backslash counts as a slash, and the key starts with one
// slash even for an empty path. ".." is kept as an ordinary segment, so "a/../b" gives "/a/../b"
// and does not climb to "/b".
TEST(AssetKey, NormalisesSegments) {
    struct Case {
        const char* path;
        const char* key;
    };
    for (const auto& c :
         {Case{"index.html", "/index.html"}, Case{"a//b", "/a/b"}, Case{"./a/./b", "/a/b"},
          Case{"a\\b", "/a/b"}, Case{"a/../b", "/a/../b"}, Case{"", "/"}}) {
        EXPECT_EQ(shell::asset_key(c.path), c.key) << c.path;
    }
}

}  // namespace
