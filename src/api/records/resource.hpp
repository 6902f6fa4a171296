#pragma once
// A resource object whatever its type, read through the same envelope reader as every record:
// what a handler needs of a resource it does not convert (its id), and of documents in tests.
// Thread: any.

#include <nlohmann/json.hpp>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "api/records/record_reader.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

/// {"id", "type", "attributes", "relationships"}; attributes and relationships may be absent or
/// null (an empty object), but never of another kind.
struct Resource {
    std::string id;
    std::string type;
    nlohmann::json attributes = nlohmann::json::object();
    nlohmann::json relationships = nlohmann::json::object();
};

/// {"data": resource} and {"data": [resources]} of any type.
extern const DocumentReader<Resource> kResourceDocuments;

}  // namespace api::records
