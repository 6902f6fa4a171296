#include "api/vocabulary.hpp"

#include "logging/log.hpp"

namespace api {

std::string read_vocabulary(std::span<const VocabularyEntry> entries, std::string_view service_text,
                            std::string_view what, std::string_view resource_id,
                            std::string_view log_target) {
    for (const auto& entry : entries) {
        if (entry.service == service_text) return std::string(entry.display);
    }
    logging::warn(log_target, "Unknown " + std::string(what) + " \"" + std::string(service_text) +
                                  "\" for " + std::string(resource_id) + "; passed on as sent");
    return std::string(service_text);
}

std::optional<std::string_view> find_service_text(std::span<const VocabularyEntry> entries,
                                                  std::string_view display_text) {
    for (const auto& entry : entries) {
        if (entry.display == display_text) return entry.service;
    }
    return std::nullopt;
}

}  // namespace api
