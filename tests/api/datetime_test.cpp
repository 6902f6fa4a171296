/*
 * Checks RFC 3339 reading and writing with two tables of named cases. A reading case parses a text
 * and formats the instant again with a numeric UTC offset, so one expected string covers both the
 * offset arithmetic and the fraction. A writing case starts from an instant and uses the Z form.
 * The case name becomes part of the test name, so it must be unique in its table and hold only
 * letters, digits and underscores.
 */
#include "api/datetime.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReadCase {
    const char* name;
    std::string text;
    std::string as_result;  // "" when the text must be refused
};

// Names the case in test output instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadsRfc3339 : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsRfc3339, TakesTheInstantInUtc) {
    const auto& c = GetParam();
    auto instant = api::parse_rfc3339(c.text);
    if (c.as_result.empty()) {
        EXPECT_FALSE(instant) << c.text;
        return;
    }
    // Fatal on failure, because the comparison below dereferences the result.
    ASSERT_TRUE(instant) << c.text;
    EXPECT_EQ(api::format_rfc3339(*instant, api::OffsetForm::NumericUtc), c.as_result);
}

// A positive offset is subtracted and a negative one added: 23:59:59+02:00 is 21:59:59 in UTC, and
// 20:00:00 at minus 03:30, written with U+2212, is 23:30:00. Fractions come out in groups of three
// digits, so .12 becomes .120, and digits past the ninth are cut, not rounded: .0000000019 leaves
// one nanosecond. Second 60 is kept where 61 is refused, and a year pushed out of 0000 to 9999 by
// its offset is written with a sign.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsRfc3339,
    ::testing::Values(
        ReadCase{"Zulu", "2025-12-31T23:59:59Z", "2025-12-31T23:59:59+00:00"},
        ReadCase{"ZeroFraction", "2025-12-31T23:59:59.000Z", "2025-12-31T23:59:59+00:00"},
        ReadCase{"PositiveOffset", "2025-12-31T23:59:59+02:00", "2025-12-31T21:59:59+00:00"},
        ReadCase{"FractionAndOffset", "2026-01-01T01:00:00.250+01:00",
                 "2026-01-01T00:00:00.250+00:00"},
        ReadCase{"LowerCaseSeparators", "2025-12-31t23:59:59z", "2025-12-31T23:59:59+00:00"},
        ReadCase{"SpaceSeparator", "2025-12-31 23:59:59Z", "2025-12-31T23:59:59+00:00"},
        ReadCase{"MinusSignOffset",
                 "2025-12-31T20:00:00\xE2\x88\x92"
                 "03:30",
                 "2025-12-31T23:30:00+00:00"},
        ReadCase{"TwoFractionDigits", "2024-01-02T03:04:05.12Z", "2024-01-02T03:04:05.120+00:00"},
        ReadCase{"SixFractionDigits", "2024-01-02T03:04:05.000001Z",
                 "2024-01-02T03:04:05.000001+00:00"},
        ReadCase{"FractionBeyondNanoseconds", "2024-01-02T03:04:05.0000000019Z",
                 "2024-01-02T03:04:05.000000001+00:00"},
        ReadCase{"LeapDay", "2024-02-29T00:00:00Z", "2024-02-29T00:00:00+00:00"},
        ReadCase{"LeapSecond", "2016-12-31T23:59:60Z", "2016-12-31T23:59:60+00:00"},
        ReadCase{"FractionBeforeEpoch", "1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500+00:00"},
        // Years at the ends of the four-digit range stay exact after the offset.
        ReadCase{"LastYearWithOffset", "9999-12-31T23:59:59-01:00", "+10000-01-01T00:59:59+00:00"},
        ReadCase{"FirstYearWithOffset", "0000-01-01T00:00:00+01:00", "-0001-12-31T23:00:00+00:00"},
        ReadCase{"DateOnly", "2025-12-31", ""}, ReadCase{"NoSeconds", "2025-12-31T23:59Z", ""},
        ReadCase{"NoSuchDay", "2025-02-30T00:00:00Z", ""},
        ReadCase{"NoLeapDay", "2025-02-29T00:00:00Z", ""},
        ReadCase{"OffsetOf24Hours", "2025-12-31T23:59:59+24:00", ""},
        ReadCase{"OffsetOf60Minutes", "2025-12-31T23:59:59+02:60", ""},
        ReadCase{"TrailingText", "2025-12-31T23:59:59Zx", ""},
        ReadCase{"NoOffset", "2025-12-31T23:59:59", ""},
        ReadCase{"Hour24", "2025-12-31T24:00:00Z", ""},
        ReadCase{"Second61", "2025-12-31T23:59:61Z", ""},
        ReadCase{"Month13", "2025-13-01T00:00:00Z", ""},
        ReadCase{"EmptyFraction", "2025-12-31T23:59:59.Z", ""},
        ReadCase{"WrongSeparator", "2025-12-31X23:59:59Z", ""},
        ReadCase{"DayFirst", "31.12.2025", ""}, ReadCase{"SignedYear", "+2025-12-31T23:59:59Z", ""},
        ReadCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The instant is given as seconds since 1970 in UTC, negative before it, and the nanoseconds
// within that second.
struct WriteCase {
    const char* name;
    api::Instant instant;
    std::string zulu;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WritesRfc3339 : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritesRfc3339, KeepsTheFewestExactFractionDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(api::format_rfc3339(c.instant, api::OffsetForm::Zulu), c.zulu);
}

// 1767225599 is the last second of 2025. With it, 120'000'000 nanoseconds need three digits, 1'000
// need six and 1 needs nine, while zero nanoseconds drop the fraction and its point.
INSTANTIATE_TEST_SUITE_P(
    Instants, WritesRfc3339,
    ::testing::Values(
        WriteCase{"Epoch", {0, 0}, "1970-01-01T00:00:00Z"},
        WriteCase{"Milliseconds", {1767225599, 120'000'000}, "2025-12-31T23:59:59.120Z"},
        WriteCase{"Microseconds", {1767225599, 1'000}, "2025-12-31T23:59:59.000001Z"},
        WriteCase{"Nanoseconds", {1767225599, 1}, "2025-12-31T23:59:59.000000001Z"},
        WriteCase{"BeforeEpoch", {-1, 0}, "1969-12-31T23:59:59Z"},
        WriteCase{"LastInstant", {253402300799, 999'999'999}, "9999-12-31T23:59:59.999999999Z"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
