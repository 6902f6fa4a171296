#pragma once
// JSON:API request documents of the licensing service; the answers are read by each resource's
// records (api/records).

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace keygen {

using json = nlohmann::json;

/// {"data": {"type": type, "attributes": attributes[, "relationships": relationships]}}.
json resource_document(std::string_view type, json attributes,
                       std::optional<json> relationships = std::nullopt);

/// {"data": {"type": type, "id": id}}: a relationship linkage.
json linkage(std::string_view type, std::string_view id);

}  // namespace keygen
