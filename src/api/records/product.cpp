#include "api/records/product.hpp"

#include "api/records/encode.hpp"
#include "api/records/paging.hpp"
#include "api/records/product_vocabulary.hpp"
#include "keygen/document.hpp"

namespace api::records {

namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::product";
constexpr std::string_view kCollection = "products";

json service_texts(const std::vector<VocabularyEntry>& values) {
    json out = json::array();
    for (const auto& value : values) out.push_back(value.service);
    return out;
}

// The members create and update treat alike: each only when present in the input.
void add_optional_attributes(json& attributes, const ProductSettings& in) {
    if (in.distribution_strategy) {
        if (auto strategy = parse_distribution_strategy(*in.distribution_strategy))
            attributes["distributionStrategy"] = strategy->service;
    }
    if (in.url) attributes["url"] = *in.url;
    if (in.platforms) attributes["platforms"] = service_texts(parse_platforms(*in.platforms));
    if (in.metadata) attributes["metadata"] = *in.metadata;
}

tl::expected<ProductResponse, keygen::ClientError> read_product_data(
    const jsonio::JsonValue& value) {
    std::string id;
    RecordReader data = RecordReader::resource(value, "ProductData", kLogTarget, id);
    RecordReader read = data.record_or_empty("attributes", "ProductAttributes");
    ProductResponse out{
        .id = std::move(id),
        .name = read.text("name"),
        .code = read.optional_text("code"),
        .distribution_strategy = read.optional_vocabulary(
            "distributionStrategy", kDistributionStrategies, "product distribution strategy"),
        .url = read.optional_text("url"),
        .platforms = read.optional_vocabulary_list("platforms", kPlatforms, "product platform"),
        .permissions = read.optional_texts("permissions"),
        .metadata = read.optional_object("metadata"),
        .created = read.text("created"),
        .updated = read.text("updated"),
    };
    if (auto done = read.finish(); !done) return tl::unexpected(done.error());
    return out;
}

}  // namespace

const DocumentReader<ProductResponse> kProductDocuments{"ProductDocument", "ProductListDocument",
                                                        read_product_data};

std::optional<keygen::QueryPairs> product_list_query(
    const std::optional<ListProductsRequestDto>& in) {
    return paging_query(in, PagingOrder::SizeFirst);
}

json product_create_document(const CreateProductRequestDto& in) {
    json attributes = {{"name", in.name}};
    if (!in.code.empty()) attributes["code"] = in.code;
    add_optional_attributes(attributes, in);
    return keygen::resource_document(kCollection, std::move(attributes));
}

json product_update_document(const UpdateProductRequestDto& in) {
    json attributes = json::object();
    if (in.name) attributes["name"] = *in.name;
    if (in.code) attributes["code"] = *in.code;
    add_optional_attributes(attributes, in);
    return keygen::resource_document(kCollection, std::move(attributes));
}

}  // namespace api::records
