#pragma once
// The policy strategy vocabularies. Each kind has the texts the service sends (read exactly, with
// the name results show) and the texts the interface sends (matched after full upper-casing, each
// naming the value whose service text a request carries). The multiplied overage values are
// written differently by the interface and by the service.

#include <optional>
#include <span>
#include <string_view>

#include "api/records/description.hpp"
#include "api/vocabulary.hpp"

namespace api::records {

/// An interface text and the display name of the value it names.
struct InterfaceText {
    std::string_view interface;
    std::string_view display;
};

/// what names the attribute in a Warn record; service holds each service text and display name;
/// write is parse_strategy() on this vocabulary.
struct StrategyVocabulary : Vocabulary {
    std::span<const InterfaceText> interface;  // accepted from the interface
};

extern const StrategyVocabulary kExpirationStrategy;
extern const StrategyVocabulary kAuthenticationStrategy;
extern const StrategyVocabulary kOverageStrategy;
extern const StrategyVocabulary kTransferStrategy;
extern const StrategyVocabulary kLeasingStrategy;
extern const StrategyVocabulary kUniquenessStrategy;
extern const StrategyVocabulary kMatchingStrategy;

/// The value an interface text names (service text to send, display name), or nullopt: the text
/// is upper-cased with the full Unicode mapping and compared byte for byte. Never fails.
std::optional<VocabularyEntry> parse_strategy(const StrategyVocabulary& vocabulary,
                                              std::string_view text);

}  // namespace api::records
