#include "api/datetime.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReadCase {
    std::string text;
    std::string as_result;  // "" when the text must be refused
};

class ReadsRfc3339 : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsRfc3339, TakesTheInstantInUtc) {
    const auto& c = GetParam();
    auto instant = api::parse_rfc3339(c.text);
    if (c.as_result.empty()) {
        EXPECT_FALSE(instant) << c.text;
        return;
    }
    ASSERT_TRUE(instant) << c.text;
    EXPECT_EQ(api::format_rfc3339(*instant, api::OffsetForm::NumericUtc), c.as_result);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsRfc3339,
    ::testing::Values(ReadCase{"2025-12-31T23:59:59Z", "2025-12-31T23:59:59+00:00"},
                      ReadCase{"2025-12-31T23:59:59.000Z", "2025-12-31T23:59:59+00:00"},
                      ReadCase{"2025-12-31T23:59:59+02:00", "2025-12-31T21:59:59+00:00"},
                      ReadCase{"2026-01-01T01:00:00.250+01:00", "2026-01-01T00:00:00.250+00:00"},
                      ReadCase{"2025-12-31t23:59:59z", "2025-12-31T23:59:59+00:00"},
                      ReadCase{"2025-12-31 23:59:59Z", "2025-12-31T23:59:59+00:00"},
                      ReadCase{"2025-12-31T20:00:00\xE2\x88\x92"
                               "03:30",
                               "2025-12-31T23:30:00+00:00"},
                      ReadCase{"2024-01-02T03:04:05.12Z", "2024-01-02T03:04:05.120+00:00"},
                      ReadCase{"2024-01-02T03:04:05.000001Z", "2024-01-02T03:04:05.000001+00:00"},
                      ReadCase{"2024-01-02T03:04:05.0000000019Z",
                               "2024-01-02T03:04:05.000000001+00:00"},
                      ReadCase{"2024-02-29T00:00:00Z", "2024-02-29T00:00:00+00:00"},
                      ReadCase{"2016-12-31T23:59:60Z", "2016-12-31T23:59:60+00:00"},
                      ReadCase{"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500+00:00"},
                      // Years at the ends of the four-digit range stay exact after the offset.
                      ReadCase{"9999-12-31T23:59:59-01:00", "+10000-01-01T00:59:59+00:00"},
                      ReadCase{"0000-01-01T00:00:00+01:00", "-0001-12-31T23:00:00+00:00"},
                      ReadCase{"2025-12-31", ""}, ReadCase{"2025-12-31T23:59Z", ""},
                      ReadCase{"2025-02-30T00:00:00Z", ""}, ReadCase{"2025-02-29T00:00:00Z", ""},
                      ReadCase{"2025-12-31T23:59:59+24:00", ""},
                      ReadCase{"2025-12-31T23:59:59+02:60", ""},
                      ReadCase{"2025-12-31T23:59:59Zx", ""}, ReadCase{"2025-12-31T23:59:59", ""},
                      ReadCase{"2025-12-31T24:00:00Z", ""}, ReadCase{"2025-12-31T23:59:61Z", ""},
                      ReadCase{"2025-13-01T00:00:00Z", ""}, ReadCase{"2025-12-31T23:59:59.Z", ""},
                      ReadCase{"2025-12-31X23:59:59Z", ""}, ReadCase{"31.12.2025", ""},
                      ReadCase{"+2025-12-31T23:59:59Z", ""}, ReadCase{"", ""}));

struct WriteCase {
    api::Instant instant;
    std::string zulu;
};

class WritesRfc3339 : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritesRfc3339, KeepsTheFewestExactFractionDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(api::format_rfc3339(c.instant, api::OffsetForm::Zulu), c.zulu);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, WritesRfc3339,
    ::testing::Values(WriteCase{{0, 0}, "1970-01-01T00:00:00Z"},
                      WriteCase{{1767225599, 120'000'000}, "2025-12-31T23:59:59.120Z"},
                      WriteCase{{1767225599, 1'000}, "2025-12-31T23:59:59.000001Z"},
                      WriteCase{{1767225599, 1}, "2025-12-31T23:59:59.000000001Z"},
                      WriteCase{{-1, 0}, "1969-12-31T23:59:59Z"},
                      WriteCase{{253402300799, 999'999'999}, "9999-12-31T23:59:59.999999999Z"}));

}  // namespace
