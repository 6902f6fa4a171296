#pragma once
// The product vocabularies: distribution strategies and platforms. The interface's texts match
// after full lower-casing; the service's texts match exactly.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "api/vocabulary.hpp"

namespace api::records {

/// Service text and the text results show, in table order.
extern const std::span<const VocabularyEntry> kDistributionStrategies;
extern const std::span<const VocabularyEntry> kPlatforms;

/// An interface text, lower-cased, matched against "open", "closed", "licensed".
std::optional<VocabularyEntry> parse_distribution_strategy(std::string_view text);

/// An interface text, lower-cased, matched against the seven platform names.
std::optional<VocabularyEntry> parse_platform(std::string_view text);

/// Each recognised text in order, duplicates kept; unrecognised texts dropped without a report.
std::vector<VocabularyEntry> parse_platforms(std::span<const std::string> texts);

}  // namespace api::records
