/*
 * Turns the interface's policy strategy texts into the service's, with a pair of constant tables
 * for each kind of strategy. The display name joins the pair: the interface table leads from an
 * accepted upper-case text to a display name, and the read table holds the service text beside
 * that same name. parse_strategy() makes both steps and returns the read table's row.
 * service_text() narrows that result to the service text for one fixed vocabulary, and each
 * exported vocabulary carries its own instance of it.
 */
#include "api/records/policy_strategies.hpp"

#include <array>
#include <string>

namespace api::records {

namespace {

constexpr std::array<VocabularyEntry, 4> kExpirationRead{{
    {"RESTRICT_ACCESS", "RestrictAccess"},
    {"REVOKE_ACCESS", "RevokeAccess"},
    {"MAINTAIN_ACCESS", "MaintainAccess"},
    {"ALLOW_ACCESS", "AllowAccess"},
}};
// StrategyVocabulary keeps a span over this table, not a copy, so the table must live as long as
// the vocabulary. A display name spelled differently from the one in the read table would make its
// row lead to no value.
constexpr std::array<InterfaceText, 4> kExpirationInterface{{
    {"RESTRICT_ACCESS", "RestrictAccess"},
    {"REVOKE_ACCESS", "RevokeAccess"},
    {"MAINTAIN_ACCESS", "MaintainAccess"},
    {"ALLOW_ACCESS", "AllowAccess"},
}};

// "SESSION" is the service's own and has no name of the host's: it is shown as sent.
constexpr std::array<VocabularyEntry, 5> kAuthenticationRead{{
    {"TOKEN", "Token"},
    {"LICENSE", "License"},
    {"MIXED", "Mixed"},
    {"NONE", "None"},
    {"SESSION", "SESSION"},
}};
// "SESSION" has no row here, so parse_strategy() gives nullopt for it and service_text() never
// sends it.
constexpr std::array<InterfaceText, 4> kAuthenticationInterface{{
    {"TOKEN", "Token"},
    {"LICENSE", "License"},
    {"MIXED", "Mixed"},
    {"NONE", "None"},
}};

constexpr std::array<VocabularyEntry, 5> kOverageRead{{
    {"NO_OVERAGE", "NoOverage"},
    {"ALWAYS_ALLOW_OVERAGE", "AlwaysAllowOverage"},
    {"ALLOW_1_25X_OVERAGE", "Allow125xOverage"},
    {"ALLOW_1_5X_OVERAGE", "Allow15xOverage"},
    {"ALLOW_2X_OVERAGE", "Allow2xOverage"},
}};
// The two spellings meet through the display name: "allow_1_25_x_overage" is upper-cased, names
// Allow125xOverage and goes out as "ALLOW_1_25X_OVERAGE". That service spelling is not itself
// accepted from the interface, while the doubled value is accepted both with and without the
// second underscore.
constexpr std::array<InterfaceText, 6> kOverageInterface{{
    {"NO_OVERAGE", "NoOverage"},
    {"ALWAYS_ALLOW_OVERAGE", "AlwaysAllowOverage"},
    {"ALLOW_1_25_X_OVERAGE", "Allow125xOverage"},
    {"ALLOW_1_5_X_OVERAGE", "Allow15xOverage"},
    {"ALLOW_2X_OVERAGE", "Allow2xOverage"},
    {"ALLOW_2_X_OVERAGE", "Allow2xOverage"},
}};

// "RESET_EXPIRY" is the service's own and has no name of the host's: it is shown as sent.
constexpr std::array<VocabularyEntry, 4> kTransferRead{{
    {"KEEP_POLICY", "KeepPolicy"},
    {"RESET_POLICY", "ResetPolicy"},
    {"KEEP_EXPIRY", "KeepExpiry"},
    {"RESET_EXPIRY", "RESET_EXPIRY"},
}};
// "RESET_EXPIRY" can appear in a result but cannot be chosen through the interface, as it has no
// row here.
constexpr std::array<InterfaceText, 3> kTransferInterface{{
    {"KEEP_POLICY", "KeepPolicy"},
    {"RESET_POLICY", "ResetPolicy"},
    {"KEEP_EXPIRY", "KeepExpiry"},
}};

constexpr std::array<VocabularyEntry, 3> kLeasingRead{{
    {"PER_MACHINE", "PerMachine"},
    {"PER_LICENSE", "PerLicense"},
    {"PER_USER", "PerUser"},
}};
constexpr std::array<InterfaceText, 3> kLeasingInterface{{
    {"PER_MACHINE", "PerMachine"},
    {"PER_LICENSE", "PerLicense"},
    {"PER_USER", "PerUser"},
}};

constexpr std::array<VocabularyEntry, 5> kUniquenessRead{{
    {"UNIQUE_PER_ACCOUNT", "UniquePerAccount"},
    {"UNIQUE_PER_PRODUCT", "UniquePerProduct"},
    {"UNIQUE_PER_POLICY", "UniquePerPolicy"},
    {"UNIQUE_PER_LICENSE", "UniquePerLicense"},
    {"UNIQUE_PER_MACHINE", "UniquePerMachine"},
}};
constexpr std::array<InterfaceText, 5> kUniquenessInterface{{
    {"UNIQUE_PER_ACCOUNT", "UniquePerAccount"},
    {"UNIQUE_PER_PRODUCT", "UniquePerProduct"},
    {"UNIQUE_PER_POLICY", "UniquePerPolicy"},
    {"UNIQUE_PER_LICENSE", "UniquePerLicense"},
    {"UNIQUE_PER_MACHINE", "UniquePerMachine"},
}};

constexpr std::array<VocabularyEntry, 4> kMatchingRead{{
    {"MATCH_ANY", "MatchAny"},
    {"MATCH_TWO", "MatchTwo"},
    {"MATCH_MOST", "MatchMost"},
    {"MATCH_ALL", "MatchAll"},
}};
constexpr std::array<InterfaceText, 4> kMatchingInterface{{
    {"MATCH_ANY", "MatchAny"},
    {"MATCH_TWO", "MatchTwo"},
    {"MATCH_MOST", "MatchMost"},
    {"MATCH_ALL", "MatchAll"},
}};

// A strategy goes out as its service text, and only when the interface text names a value.
template <const StrategyVocabulary& V>
std::optional<std::string> service_text(std::string_view text) {
    auto value = parse_strategy(V, text);
    if (!value) return std::nullopt;
    return std::string(value->service);
}

}  // namespace

// The vocabulary names itself as a template argument inside its own initializer. Only the
// function's address is taken at that point; the tables are read later, when the function is
// called.
const StrategyVocabulary kExpirationStrategy{
    {"policy expiration strategy", kExpirationRead, &service_text<kExpirationStrategy>},
    kExpirationInterface};
const StrategyVocabulary kAuthenticationStrategy{
    {"policy authentication strategy", kAuthenticationRead, &service_text<kAuthenticationStrategy>},
    kAuthenticationInterface};
const StrategyVocabulary kOverageStrategy{
    {"policy overage strategy", kOverageRead, &service_text<kOverageStrategy>}, kOverageInterface};
const StrategyVocabulary kTransferStrategy{
    {"policy transfer strategy", kTransferRead, &service_text<kTransferStrategy>},
    kTransferInterface};
const StrategyVocabulary kLeasingStrategy{
    {"policy leasing strategy", kLeasingRead, &service_text<kLeasingStrategy>}, kLeasingInterface};
const StrategyVocabulary kUniquenessStrategy{
    {"policy uniqueness strategy", kUniquenessRead, &service_text<kUniquenessStrategy>},
    kUniquenessInterface};
const StrategyVocabulary kMatchingStrategy{
    {"policy matching strategy", kMatchingRead, &service_text<kMatchingStrategy>},
    kMatchingInterface};

std::optional<VocabularyEntry> parse_strategy(const StrategyVocabulary& vocabulary,
                                              std::string_view text) {
    // The interface rows are written in upper case, so a new row with a lower-case letter could
    // never match.
    const std::string upper = upper_case(text);
    for (const auto& accepted : vocabulary.interface) {
        if (accepted.interface != upper) continue;
        for (const auto& value : vocabulary.service) {
            // Several interface rows may lead to one value, as both doubled overage texts do, but
            // the first service row with the display name is the one returned.
            if (value.display == accepted.display) return value;
        }
    }
    // Reached for an empty or unknown text, and also for an interface row whose display name is
    // absent from the service table.
    return std::nullopt;
}

}  // namespace api::records
