// The interface's strategy texts: upper-cased with the full Unicode mapping, matched exactly, and
// sent as the service's own texts.

#include "api/records/policy_strategies.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace api::records;

// Runs interface strategy texts through `parse_strategy` and checks both texts of the value it
// gives: `service`, which is what gets sent, and `display`. The parameterised suite walks one
// table in which every row brings its own vocabulary, so accepted and refused texts of different
// kinds share a single test body. A refused text is expected as an unset result, not as an error.
// A separate test then gives each vocabulary a text of its own and one of them a text that belongs
// to another kind.
struct ParseCase {
    std::string name;
    // Held by address, so a row refers to the vocabulary constant itself, and one table can mix
    // rows of different kinds.
    const StrategyVocabulary* vocabulary;
    std::string text;
    std::optional<std::string> sent;  // nothing: unset
    // Compared only when a value is expected; rows with nothing in `sent` leave it empty.
    std::string display;
};

// Names the case in test output instead of its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class StrategyText : public testing::TestWithParam<ParseCase> {};

TEST_P(StrategyText, NamesTheValueSentAsTheServiceText) {
    const auto& c = GetParam();
    auto value = parse_strategy(*c.vocabulary, c.text);
    // Fatal on a mismatch, because the lines below dereference both optionals. Past this point
    // either both hold a value or neither does, and a refused text has nothing more to compare.
    ASSERT_EQ(value.has_value(), c.sent.has_value());
    if (!value) return;
    EXPECT_EQ(value->service, *c.sent);
    EXPECT_EQ(value->display, c.display);
}

// The overage rows show that the accepted text and the sent text can differ: `Allow_1_5_X_Overage`
// upper-cases to `ALLOW_1_5_X_OVERAGE`, which is matched, and goes out as `ALLOW_1_5X_OVERAGE`.
// The service form with 1_25X is itself refused, while 2X is accepted with and without the
// underscore. Literals with a byte escape are split before `cense` and `e`, since those letters
// are hex digits and would be read as part of the escape. The row name becomes the test name, so
// it must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrategyText,
    testing::Values(
        ParseCase{"Expiration", &kExpirationStrategy, "restrict_access", "RESTRICT_ACCESS",
                  "RestrictAccess"},
        ParseCase{"ExpirationAllow", &kExpirationStrategy, "Allow_Access", "ALLOW_ACCESS",
                  "AllowAccess"},
        ParseCase{"ExpirationDisplayName", &kExpirationStrategy, "RestrictAccess", std::nullopt,
                  ""},
        ParseCase{"ExpirationLeadingBlank", &kExpirationStrategy, " REVOKE_ACCESS", std::nullopt,
                  ""},
        ParseCase{"Empty", &kExpirationStrategy, "", std::nullopt, ""},
        ParseCase{"AuthenticationOneWordDisplayName", &kAuthenticationStrategy, "Token", "TOKEN",
                  "Token"},
        ParseCase{"AuthenticationNone", &kAuthenticationStrategy, "none", "NONE", "None"},
        // Full mapping: the dotless i upper-cases to I.
        ParseCase{"AuthenticationDotlessI", &kAuthenticationStrategy,
                  "l\xC4\xB1"
                  "cense",
                  "LICENSE", "License"},
        ParseCase{"AuthenticationSessionIsNotAnInterfaceText", &kAuthenticationStrategy, "SESSION",
                  std::nullopt, ""},
        ParseCase{"Overage125", &kOverageStrategy, "ALLOW_1_25_X_OVERAGE", "ALLOW_1_25X_OVERAGE",
                  "Allow125xOverage"},
        ParseCase{"Overage125LowerCase", &kOverageStrategy, "allow_1_25_x_overage",
                  "ALLOW_1_25X_OVERAGE", "Allow125xOverage"},
        ParseCase{"Overage15", &kOverageStrategy, "Allow_1_5_X_Overage", "ALLOW_1_5X_OVERAGE",
                  "Allow15xOverage"},
        ParseCase{"Overage2", &kOverageStrategy, "ALLOW_2X_OVERAGE", "ALLOW_2X_OVERAGE",
                  "Allow2xOverage"},
        ParseCase{"Overage2Spelled", &kOverageStrategy, "ALLOW_2_X_OVERAGE", "ALLOW_2X_OVERAGE",
                  "Allow2xOverage"},
        ParseCase{"OverageServiceFormIsNoInterfaceText", &kOverageStrategy, "ALLOW_1_25X_OVERAGE",
                  std::nullopt, ""},
        ParseCase{"OverageOldServiceForm", &kOverageStrategy, "ALLOW125X_OVERAGE", std::nullopt,
                  ""},
        ParseCase{"OverageNone", &kOverageStrategy, "no_overage", "NO_OVERAGE", "NoOverage"},
        ParseCase{"OverageAlways", &kOverageStrategy, "ALWAYS_ALLOW_OVERAGE",
                  "ALWAYS_ALLOW_OVERAGE", "AlwaysAllowOverage"},
        ParseCase{"TransferKeepPolicy", &kTransferStrategy, "keep_policy", "KEEP_POLICY",
                  "KeepPolicy"},
        ParseCase{"TransferKeepExpiry", &kTransferStrategy, "KEEP_EXPIRY", "KEEP_EXPIRY",
                  "KeepExpiry"},
        // Full mapping: the long s upper-cases to S.
        ParseCase{"LeasingLongS", &kLeasingStrategy,
                  "per_licen\xC5\xBF"
                  "e",
                  "PER_LICENSE", "PerLicense"},
        ParseCase{"LeasingDisplayName", &kLeasingStrategy, "PerMachine", std::nullopt, ""},
        ParseCase{"LeasingPerUser", &kLeasingStrategy, "Per_User", "PER_USER", "PerUser"},
        ParseCase{"Uniqueness", &kUniquenessStrategy, "unique_per_machine", "UNIQUE_PER_MACHINE",
                  "UniquePerMachine"},
        ParseCase{"UniquenessTrailingBlank", &kUniquenessStrategy, "UNIQUE_PER_POLICY ",
                  std::nullopt, ""},
        ParseCase{"Matching", &kMatchingStrategy, "match_most", "MATCH_MOST", "MatchMost"},
        ParseCase{"MatchingOtherKindsText", &kMatchingStrategy, "UNIQUE_PER_ACCOUNT", std::nullopt,
                  ""}),
    [](const auto& info) { return info.param.name; });

// Each result is the upper-cased input except for overage, where the underscore before the X goes
// too.
TEST(StrategyParsers, EachParsesItsOwnKind) {
    EXPECT_EQ(parse_strategy(kExpirationStrategy, "maintain_access")->service, "MAINTAIN_ACCESS");
    EXPECT_EQ(parse_strategy(kAuthenticationStrategy, "mixed")->service, "MIXED");
    EXPECT_EQ(parse_strategy(kOverageStrategy, "allow_1_5_x_overage")->service,
              "ALLOW_1_5X_OVERAGE");
    EXPECT_EQ(parse_strategy(kTransferStrategy, "reset_policy")->service, "RESET_POLICY");
    EXPECT_EQ(parse_strategy(kLeasingStrategy, "per_machine")->service, "PER_MACHINE");
    EXPECT_EQ(parse_strategy(kUniquenessStrategy, "unique_per_account")->service,
              "UNIQUE_PER_ACCOUNT");
    EXPECT_EQ(parse_strategy(kMatchingStrategy, "match_all")->service, "MATCH_ALL");
    // The leasing vocabulary accepts this very text above, so a refusal here shows that the kinds
    // are kept apart.
    EXPECT_FALSE(parse_strategy(kMatchingStrategy, "per_machine"));
}

}  // namespace
