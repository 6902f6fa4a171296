#pragma once
// RFC 3339 date-times as the service and the page exchange them. An instant is kept as seconds
// plus nanoseconds since the Unix epoch, so every four-digit year, and a day either side of them
// after an offset is applied, stays exact.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace api {

/// A UTC instant. A leap second is the second before it with nanoseconds from 1'000'000'000 up,
/// so it is written back as second 60.
struct Instant {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    bool operator==(const Instant&) const = default;
};

enum class OffsetForm {
    Zulu,        // "Z": what request documents carry
    NumericUtc,  // "+00:00": what results carry
};

/// Thread: any. Reads the whole text as an RFC 3339 date-time (separator "T", "t" or a blank;
/// offset "Z", "z" or a signed hh:mm, the sign also U+2212; a fraction of any length, nine digits
/// kept) and takes it in UTC. Nothing when the text is not such a date-time, the date does not
/// exist or anything follows it.
std::optional<Instant> parse_rfc3339(std::string_view text);

/// Thread: any. UTC, "T" between date and time, a fraction only when it is not zero (3, 6 or 9
/// digits, the fewest that keep it exact); years outside 0 to 9999 get a sign.
std::string format_rfc3339(const Instant& instant, OffsetForm form);

}  // namespace api
