#pragma once
// The product vocabularies: distribution strategies and platforms. The interface's texts match
// after full lower-casing; the service's texts match exactly.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "api/records/description.hpp"
#include "api/vocabulary.hpp"

namespace api::records {

/// Service text and the text results show, in table order; a known interface text goes out as
/// its service text, an unknown one is left out.
extern const Vocabulary kDistributionStrategyTexts;
extern const Vocabulary kPlatformTexts;

/// An interface text, lower-cased, matched against "open", "closed", "licensed".
std::optional<VocabularyEntry> parse_distribution_strategy(std::string_view text);

/// An interface text, lower-cased, matched against the seven platform names.
std::optional<VocabularyEntry> parse_platform(std::string_view text);

/// Each recognised text in order, duplicates kept; unrecognised texts dropped without a report.
std::vector<VocabularyEntry> parse_platforms(std::span<const std::string> texts);

}  // namespace api::records
