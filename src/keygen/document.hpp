#pragma once
// JSON:API documents of the licensing service: reading resource objects out of answers and
// building request documents. A document that is not what the caller expects is a JsonError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "keygen/client_error.hpp"

namespace keygen {

using json = nlohmann::json;

/// One resource object: {"id", "type", "attributes", "relationships"}.
struct Resource {
    std::string id;
    std::string type;
    json attributes = json::object();
    json relationships = json::object();
};

/// {"data": {...}} to its resource.
tl::expected<Resource, ClientError> read_resource(const json& document);

/// {"data": [...]} to its resources, in the service's order.
tl::expected<std::vector<Resource>, ClientError> read_resource_list(const json& document);

/// {"data": {"type": type, "attributes": attributes[, "relationships": relationships]}}.
json resource_document(std::string_view type, json attributes,
                       std::optional<json> relationships = std::nullopt);

/// {"data": {"type": type, "id": id}}: a relationship linkage.
json linkage(std::string_view type, std::string_view id);

}  // namespace keygen
