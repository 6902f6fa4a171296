#include "api/records/resource.hpp"

namespace api::records {
namespace {

tl::expected<Resource, keygen::ClientError> read_resource_data(const jsonio::JsonValue& value) {
    Resource r;
    RecordReader data(value, "ResourceData");
    r.id = data.text("id");
    r.type = data.text("type");
    r.attributes = data.optional_object("attributes").value_or(json::object());
    r.relationships = data.optional_object("relationships").value_or(json::object());
    if (auto done = data.finish(); !done) return tl::unexpected(std::move(done.error()));
    return r;
}

}  // namespace

const DocumentReader<Resource> kResourceDocuments{"ResourceDocument", "ResourceListDocument",
                                                  read_resource_data};

}  // namespace api::records
