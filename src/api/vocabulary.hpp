#pragma once
// Enumerated texts read from the service: a known text maps to its display text; a text the host
// does not know is passed on as the service sent it and logged at Warn with the resource id, once
// per text and target while the log lives, so one unexpected value never makes a record, or a
// whole list, unreadable, and never fills the log.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace api {

struct VocabularyEntry {
    std::string_view service;  // as the service sends it
    std::string_view display;  // as the host writes it into its records
};

/// A table whose texts read the same on both sides: the texts the host knows, kept as sent.
template <std::size_t N>
constexpr std::array<VocabularyEntry, N> same_on_both_sides(const std::string_view (&texts)[N]) {
    std::array<VocabularyEntry, N> entries{};
    for (std::size_t i = 0; i < N; ++i) entries[i] = {texts[i], texts[i]};
    return entries;
}

/// The display text for service_text, matched exactly; unknown texts are passed on unchanged.
/// what names the attribute in the Warn record ("policy expiration strategy").
std::string read_vocabulary(std::span<const VocabularyEntry> entries, std::string_view service_text,
                            std::string_view what, std::string_view resource_id,
                            std::string_view log_target);

/// The service text for a display or input text, when the table knows it.
std::optional<std::string_view> find_service_text(std::span<const VocabularyEntry> entries,
                                                  std::string_view display_text);

/// Full Unicode case mapping of a UTF-8 text ("ß" to "SS", "ſ" to "S"), the same in every locale,
/// for matching the interface's texts. Invalid UTF-8 sequences become U+FFFD (so match nothing).
std::string upper_case(std::string_view text);
std::string lower_case(std::string_view text);

}  // namespace api
