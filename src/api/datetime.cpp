/*
 * Turns timestamp text into an Instant, which is UTC seconds since 1970 plus nanoseconds, and
 * back. Parsing goes through the text once: small readers share one position, and the first empty
 * or false answer from a required part ends the parse. A leap second is carried as a nanosecond
 * value of a billion or more on top of second 59, and both directions depend on that convention.
 */
#include "api/datetime.hpp"

#include <date/date.h>

#include <array>
#include <cstdio>

namespace api {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;

/// Reads exactly count ASCII digits at pos.
std::optional<int> read_digits(std::string_view text, std::size_t& pos, std::size_t count) {
    // pos must not exceed the text's size, or this unsigned subtraction would wrap. The callers
    // keep to that by moving pos only past characters they have checked.
    if (text.size() - pos < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

bool read_char(std::string_view text, std::size_t& pos, char expected) {
    if (pos >= text.size() || text[pos] != expected) return false;
    ++pos;
    return true;
}

// When the number is out of range, pos has already moved past its digits, so a caller must give up
// and not try another reading from there.
std::optional<int> read_in_range(std::string_view text, std::size_t& pos, std::size_t count,
                                 int low, int high) {
    auto value = read_digits(text, pos, count);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

/// Offset east of UTC in seconds: "Z", "z", or a sign ("+", "-", U+2212) and hh:mm.
std::optional<std::int64_t> read_offset(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
        return 0;
    }
    int sign = 0;
    // The UTF-8 form of U+2212 is three bytes, so it is compared as a string and pos moves by its
    // full size.
    constexpr std::string_view kMinusSign = "\xE2\x88\x92";
    if (text[pos] == '+') {
        sign = 1;
        ++pos;
    } else if (text[pos] == '-') {
        sign = -1;
        ++pos;
    } else if (text.substr(pos, kMinusSign.size()) == kMinusSign) {
        sign = -1;
        pos += kMinusSign.size();
    } else {
        return std::nullopt;
    }
    auto hours = read_in_range(text, pos, 2, 0, 23);
    if (!hours || !read_char(text, pos, ':')) return std::nullopt;
    auto minutes = read_in_range(text, pos, 2, 0, 59);
    if (!minutes) return std::nullopt;
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800, and "-05:30" gives -19800.
    return sign * (*hours * 3600 + *minutes * 60);
}

std::string format_year(int year) {
    std::array<char, 16> buffer{};
    // Years outside four digits carry a sign: 12345 becomes "+12345" and -5 becomes "-0005".
    if (year >= 0 && year <= 9999) {
        std::snprintf(buffer.data(), buffer.size(), "%04d", year);
    } else {
        std::snprintf(buffer.data(), buffer.size(), "%c%04d", year < 0 ? '-' : '+',
                      year < 0 ? -year : year);
    }
    return buffer.data();
}

// Picks the shortest of 3, 6 or 9 digits that loses nothing: 500000000 gives ".500" and 1500000
// gives ".001500". Expects less than a full second.
std::string format_fraction(std::uint32_t nanos) {
    if (nanos == 0) return "";
    std::array<char, 16> buffer{};
    if (nanos % 1'000'000 == 0) {
        std::snprintf(buffer.data(), buffer.size(), ".%03u", nanos / 1'000'000);
    } else if (nanos % 1'000 == 0) {
        std::snprintf(buffer.data(), buffer.size(), ".%06u", nanos / 1'000);
    } else {
        std::snprintf(buffer.data(), buffer.size(), ".%09u", nanos);
    }
    return buffer.data();
}

}  // namespace

std::optional<Instant> parse_rfc3339(std::string_view text) {
    std::size_t pos = 0;
    auto year = read_digits(text, pos, 4);
    if (!year || !read_char(text, pos, '-')) return std::nullopt;
    auto month = read_in_range(text, pos, 2, 1, 12);
    if (!month || !read_char(text, pos, '-')) return std::nullopt;
    auto day = read_in_range(text, pos, 2, 1, 31);
    if (!day || pos >= text.size()) return std::nullopt;
    char separator = text[pos++];
    if (separator != 'T' && separator != 't' && separator != ' ') return std::nullopt;
    auto hour = read_in_range(text, pos, 2, 0, 23);
    if (!hour || !read_char(text, pos, ':')) return std::nullopt;
    auto minute = read_in_range(text, pos, 2, 0, 59);
    if (!minute || !read_char(text, pos, ':')) return std::nullopt;
    auto second = read_in_range(text, pos, 2, 0, 60);
    if (!second) return std::nullopt;

    std::uint32_t nanos = 0;
    if (read_char(text, pos, '.')) {
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits after the ninth are read but dropped without rounding, which also keeps nanos
            // within 32 bits. The loop below scales short fractions, so ".5" becomes 500000000.
            if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        for (std::size_t i = digits; i < 9; ++i) nanos *= 10;
    }
    auto offset = read_offset(text, pos);
    if (!offset || pos != text.size()) return std::nullopt;

    date::year_month_day ymd{date::year{*year}, date::month{static_cast<unsigned>(*month)},
                             date::day{static_cast<unsigned>(*day)}};
    // The range check on the day allows 31 in any month; this is what rejects 30 February.
    if (!ymd.ok()) return std::nullopt;
    std::int64_t days = date::sys_days{ymd}.time_since_epoch().count();
    int whole_second = *second;
    // 23:59:60.5 is stored as second 59 with 1500000000 nanoseconds.
    if (whole_second == 60) {
        whole_second = 59;
        nanos += kNanosPerSecond;
    }
    std::int64_t seconds = days * kSecondsPerDay + *hour * 3600 + *minute * 60 + whole_second;
    // Local time minus its offset is UTC: 12:00+02:00 becomes 10:00.
    return Instant{seconds - *offset, nanos};
}

std::string format_rfc3339(const Instant& instant, OffsetForm form) {
    std::int64_t days = instant.seconds / kSecondsPerDay;
    std::int64_t second_of_day = instant.seconds % kSecondsPerDay;
    // Division truncates toward zero, so times before 1970 need a step back: -1 becomes day -1,
    // second 86399, which is 1969-12-31T23:59:59.
    if (second_of_day < 0) {
        second_of_day += kSecondsPerDay;
        --days;
    }
    date::year_month_day ymd{date::sys_days{date::days{static_cast<int>(days)}}};
    std::uint32_t nanos = instant.nanoseconds;
    int second = static_cast<int>(second_of_day % 60);
    // Undoes the leap second form from parsing, so second 59 prints as 60. Offsets are whole
    // minutes and can't have moved it off 59.
    if (nanos >= kNanosPerSecond) {
        nanos -= kNanosPerSecond;
        second += 1;
    }
    std::array<char, 32> clock{};
    std::snprintf(clock.data(), clock.size(), "-%02u-%02uT%02d:%02d:%02d",
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                  second);
    return format_year(static_cast<int>(ymd.year())) + clock.data() + format_fraction(nanos) +
           (form == OffsetForm::Zulu ? "Z" : "+00:00");
}

}  // namespace api
