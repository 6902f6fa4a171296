#include "api/records/product.hpp"

#include "api/records/paging.hpp"

namespace api::records {

namespace {

constexpr ResourceShape kShape{.collection = "products",
                               .log_target = "quorlan_lib::api::handlers::product",
                               .data_name = "ProductData",
                               .attributes_name = "ProductAttributes"};

tl::expected<ProductResponse, keygen::ClientError> read_product_data(const JsonValue& value) {
    return read_resource<ProductResponse>(value, kShape, kProductFields);
}

}  // namespace

const DocumentReader<ProductResponse> kProductDocuments{"ProductDocument", "ProductListDocument",
                                                        read_product_data};

std::optional<keygen::QueryPairs> product_list_query(
    const std::optional<ListProductsRequestDto>& in) {
    return paging_query(in, PagingOrder::SizeFirst);
}

json product_create_document(const CreateProductRequestDto& in) {
    return resource_document_of<Slot::Create>(in, kShape, kProductFields);
}

json product_update_document(const UpdateProductRequestDto& in) {
    return resource_document_of<Slot::Update>(in, kShape, kProductFields);
}

}  // namespace api::records
