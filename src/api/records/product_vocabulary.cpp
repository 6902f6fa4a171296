/*
 * Matches product strategy and platform texts from the interface against constant tables and
 * yields the service's spelling. One helper lower-cases the text and compares it with the display
 * column; the single-text parsers, the list parser and the write function in each vocabulary all
 * go through it.
 */
#include "api/records/product_vocabulary.hpp"

#include <array>
#include <string>

namespace api::records {

namespace {

constexpr std::array<VocabularyEntry, 3> kDistributionStrategyTable{{
    {"OPEN", "open"},
    {"CLOSED", "closed"},
    {"LICENSED", "licensed"},
}};

// The display column must stay lower case, since it is what the lowered input is compared with.
// "MacOS" becomes "macos", matches the second row and goes out as "macOS".
constexpr std::array<VocabularyEntry, 7> kPlatformTable{{
    {"windows", "windows"},
    {"macOS", "macos"},
    {"linux", "linux"},
    {"darwin", "darwin"},
    {"android", "android"},
    {"iOS", "ios"},
    {"web", "web"},
}};

// The interface's texts are the result texts, in any case.
std::optional<VocabularyEntry> parse_lower_cased(std::span<const VocabularyEntry> table,
                                                 std::string_view text) {
    const std::string lowered = lower_case(text);
    for (const auto& entry : table) {
        if (entry.display == lowered) return entry;
    }
    return std::nullopt;
}

// The table is a template argument, so each table gets its own function that needs only the text.
template <const auto& Table>
std::optional<std::string> service_text(std::string_view text) {
    auto entry = parse_lower_cased(Table, text);
    if (!entry) return std::nullopt;
    return std::string(entry->service);
}

}  // namespace

const Vocabulary kDistributionStrategyTexts{"product distribution strategy",
                                            kDistributionStrategyTable,
                                            &service_text<kDistributionStrategyTable>};
const Vocabulary kPlatformTexts{"product platform", kPlatformTable, &service_text<kPlatformTable>};

std::optional<VocabularyEntry> parse_distribution_strategy(std::string_view text) {
    return parse_lower_cased(kDistributionStrategyTable, text);
}

std::optional<VocabularyEntry> parse_platform(std::string_view text) {
    return parse_lower_cased(kPlatformTable, text);
}

std::vector<VocabularyEntry> parse_platforms(std::span<const std::string> texts) {
    std::vector<VocabularyEntry> out;
    for (const auto& text : texts) {
        // An unknown platform shortens the list instead of failing it: "linux", "beos", "IOS"
        // gives the entries for linux and iOS.
        if (auto platform = parse_platform(text)) out.push_back(*platform);
    }
    return out;
}

}  // namespace api::records
