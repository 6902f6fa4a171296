// The interface's product texts: lower-cased with the full Unicode mapping, then matched exactly.

#include "api/records/product_vocabulary.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using api::records::parse_distribution_strategy;
using api::records::parse_platforms;

// Checks two parsers of product texts that treat an unknown text differently.
// `parse_distribution_strategy` takes one text and gives an unset result when it does not match,
// while `parse_platforms` takes a list, drops what it does not know and returns the rest. Both
// suites compare only the `service` text of what was parsed.
struct TextCase {
    std::string name;
    std::string text;
    std::optional<std::string> sent;  // the service text, nothing when unset
};

// Names the case in test output instead of its bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DistributionStrategyText : public testing::TestWithParam<TextCase> {};

// The presence check is fatal so that `sent` is dereferenced only when it holds a text; a refused
// text ends with that check.
TEST_P(DistributionStrategyText, ParsesToItsServiceText) {
    auto parsed = parse_distribution_strategy(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().sent.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->service, *GetParam().sent);
    }
}

// Letter case is the only freedom: `cLoSeD` gives `CLOSED`, but a blank at either end is not
// trimmed and `opened` does not match by its first letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, DistributionStrategyText,
    testing::Values(TextCase{"Capitalised", "Licensed", "LICENSED"},
                    TextCase{"UpperCase", "LICENSED", "LICENSED"},
                    TextCase{"LowerCase", "licensed", "LICENSED"},
                    TextCase{"OpenCapitalised", "Open", "OPEN"},
                    TextCase{"MixedCase", "cLoSeD", "CLOSED"},
                    TextCase{"LeadingSpace", " open", std::nullopt},
                    TextCase{"TrailingSpace", "open ", std::nullopt},
                    TextCase{"LongerWord", "opened", std::nullopt},
                    TextCase{"Unknown", "free", std::nullopt}, TextCase{"Empty", "", std::nullopt},
                    // Full-width letters lower-case to full-width ones.
                    TextCase{"FullWidthLetters", "\xEF\xBC\xAF\xEF\xBC\xB0\xEF\xBC\xA5\xEF\xBC\xAE",
                             std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct PlatformsCase {
    std::string name;
    std::vector<std::string> texts;
    std::vector<std::string> sent;
};

// Has to stay in the namespace of its type, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const PlatformsCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformTexts : public testing::TestWithParam<PlatformsCase> {};

// Compares whole vectors, so a lost repeat, a changed order or an unknown text let through would
// each fail.
TEST_P(PlatformTexts, KeepRecognisedOnesInOrder) {
    std::vector<std::string> sent;
    for (const auto& platform : parse_platforms(GetParam().texts))
        sent.emplace_back(platform.service);
    EXPECT_EQ(sent, GetParam().sent);
}

// The service text is not simply the lower-cased input: `MacOS` gives `macOS` and `IOS` gives
// `iOS`. `Windows` and `windows` give two equal entries, as repeats are not merged. In the mixed
// list `freebsd` and the unstripped ` linux` drop out and only `web` remains; with nothing
// recognised the result is an empty list.
INSTANTIATE_TEST_SUITE_P(
    Lists, PlatformTexts,
    testing::Values(PlatformsCase{"RepeatsKeptInOrder",
                                  {"MacOS", "IOS", "Windows", "windows"},
                                  {"macOS", "iOS", "windows", "windows"}},
                    PlatformsCase{"EveryOtherPlatform",
                                  {"LINUX", "Darwin", "android", "WEB"},
                                  {"linux", "darwin", "android", "web"}},
                    PlatformsCase{"UnknownOnly", {"freebsd"}, {}},
                    PlatformsCase{"UnknownAndSpacedLeftOut", {"freebsd", "web", " linux"}, {"web"}},
                    PlatformsCase{"None", {}, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
