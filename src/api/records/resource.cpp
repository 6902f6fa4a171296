/*
 * Reads one resource object of any type, keeping its attributes and relationships as raw JSON, and
 * plugs that reading into the shared envelope reader.
 */
#include "api/records/resource.hpp"

namespace api::records {
namespace {

tl::expected<Resource, RecordFault> read_resource_data(const jsonio::JsonValue& value) {
    Resource r;
    RecordReader data = RecordReader::resource(value, "ResourceData", {}, "resource", r.id);
    r.type = data.text("type");
    r.attributes = data.object_or_empty("attributes");
    r.relationships = data.object_or_empty("relationships");
    // One check at the end is enough, since reads after a fault only give empty values.
    if (data.fault()) return tl::unexpected(*data.fault());
    return r;
}

}  // namespace

const DocumentReader<Resource> kResourceDocuments{
    "ResourceDocument", "ResourceListDocument", "resource", {}, read_resource_data};

}  // namespace api::records
