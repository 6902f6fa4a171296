/*
 * Looks texts up in small tables, from the service's text to the display text and back, and
 * changes letter case through ICU. Both lookups scan the table in order and compare exactly, so
 * the first matching entry decides. They differ on a miss: one logs and hands the text back, the
 * other returns nothing.
 */
#include "api/vocabulary.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

#include "logging/log.hpp"

namespace api {

std::string read_vocabulary(std::span<const VocabularyEntry> entries, std::string_view service_text,
                            std::string_view what, std::string_view resource_id,
                            std::string_view log_target) {
    for (const auto& entry : entries) {
        if (entry.service == service_text) return std::string(entry.display);
    }
    // Reported once per text: the same answer is read again on every list load.
    logging::warn_once(log_target, std::string(what) + '\0' + std::string(service_text),
                       "Unknown " + std::string(what) + " \"" + std::string(service_text) +
                           "\" for " + std::string(resource_id) + "; passed on as sent");
    return std::string(service_text);
}

// The returned view refers to the table entry's text, not to display_text, so it stays valid as
// long as the text behind the table does.
std::optional<std::string_view> find_service_text(std::span<const VocabularyEntry> entries,
                                                  std::string_view display_text) {
    for (const auto& entry : entries) {
        if (entry.display == display_text) return entry.service;
    }
    return std::nullopt;
}

namespace {

// The root locale keeps the mapping independent of the process locale (no Turkish dotted I).
template <class Map>
std::string map_case(std::string_view text, Map map) {
    // ICU counts lengths in int32_t. A longer text comes back with its case unchanged, since the
    // cast below would no longer hold its size.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return std::string(text);
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string out;
    // The callbacks change s in place and return a reference to it; toUTF8String then appends to
    // out, which starts empty.
    map(s).toUTF8String(out);
    return out;
}

}  // namespace

std::string upper_case(std::string_view text) {
    return map_case(text, [](icu::UnicodeString& s) -> icu::UnicodeString& {
        return s.toUpper(icu::Locale::getRoot());
    });
}

std::string lower_case(std::string_view text) {
    return map_case(text, [](icu::UnicodeString& s) -> icu::UnicodeString& {
        return s.toLower(icu::Locale::getRoot());
    });
}

}  // namespace api
