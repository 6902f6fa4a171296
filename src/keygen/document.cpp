/*
 * Nests members under a single "data" key; a linkage can be a value in resource_document's
 * relationships.
 */
#include "keygen/document.hpp"

namespace keygen {

json resource_document(std::string_view type, json attributes, std::optional<json> relationships) {
    json data = {{"type", type}, {"attributes", std::move(attributes)}};
    // Without relationships the key is absent, not null.
    if (relationships) data["relationships"] = std::move(*relationships);
    return {{"data", std::move(data)}};
}

json linkage(std::string_view type, std::string_view id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

}  // namespace keygen
