#include "keygen/document.hpp"

namespace keygen {
namespace {

tl::unexpected<ClientError> mismatch(std::string text) {
    return tl::unexpected(ClientError::json_error(std::move(text)));
}

tl::expected<std::string, ClientError> string_member(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return mismatch(std::string("missing field `") + name + "`");
    if (!it->is_string())
        return mismatch(std::string("invalid type for `") + name + "`: expected a string");
    return it->get<std::string>();
}

/// attributes and relationships may be absent (an empty object), but never of another kind.
tl::expected<json, ClientError> object_member(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return json::object();
    if (!it->is_object())
        return mismatch(std::string("invalid type for `") + name + "`: expected an object");
    return *it;
}

tl::expected<Resource, ClientError> read_resource_object(const json& object) {
    if (!object.is_object()) return mismatch("invalid type for a resource: expected an object");
    Resource resource;
    auto id = string_member(object, "id");
    if (!id) return tl::unexpected(std::move(id.error()));
    auto type = string_member(object, "type");
    if (!type) return tl::unexpected(std::move(type.error()));
    auto attributes = object_member(object, "attributes");
    if (!attributes) return tl::unexpected(std::move(attributes.error()));
    auto relationships = object_member(object, "relationships");
    if (!relationships) return tl::unexpected(std::move(relationships.error()));
    resource.id = std::move(*id);
    resource.type = std::move(*type);
    resource.attributes = std::move(*attributes);
    resource.relationships = std::move(*relationships);
    return resource;
}

tl::expected<const json*, ClientError> data_of(const json& document) {
    if (!document.is_object()) return mismatch("invalid type for a document: expected an object");
    auto it = document.find("data");
    if (it == document.end()) return mismatch("missing field `data`");
    return &*it;
}

}  // namespace

tl::expected<Resource, ClientError> read_resource(const json& document) {
    auto data = data_of(document);
    if (!data) return tl::unexpected(std::move(data.error()));
    return read_resource_object(**data);
}

tl::expected<std::vector<Resource>, ClientError> read_resource_list(const json& document) {
    auto data = data_of(document);
    if (!data) return tl::unexpected(std::move(data.error()));
    if (!(*data)->is_array()) return mismatch("invalid type for `data`: expected an array");
    std::vector<Resource> resources;
    resources.reserve((*data)->size());
    for (const auto& object : **data) {
        auto resource = read_resource_object(object);
        if (!resource) return tl::unexpected(std::move(resource.error()));
        resources.push_back(std::move(*resource));
    }
    return resources;
}

json resource_document(std::string_view type, json attributes, std::optional<json> relationships) {
    json data = {{"type", type}, {"attributes", std::move(attributes)}};
    if (relationships) data["relationships"] = std::move(*relationships);
    return {{"data", std::move(data)}};
}

json linkage(std::string_view type, std::string_view id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

}  // namespace keygen
