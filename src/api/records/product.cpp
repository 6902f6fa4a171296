#include "api/records/product.hpp"

#include "api/records/paging.hpp"

namespace api::records {

namespace {

constexpr ResourceShape kShape{.collection = "products",
                               .log_target = "quorlan_lib::api::handlers::product",
                               .data_name = "ProductData",
                               .attributes_name = "ProductAttributes"};

}  // namespace

const DocumentReader<ProductResponse> kProductDocuments{
    "ProductDocument", "ProductListDocument",
    &read_described<ProductResponse, kShape, ProductFields::list>};

std::optional<keygen::QueryPairs> product_list_query(
    const std::optional<ListProductsRequestDto>& in) {
    return paging_query(in, PagingOrder::SizeFirst);
}

json product_create_document(const CreateProductRequestDto& in) {
    return resource_document_of<Slot::Create>(in, kShape, ProductFields::list);
}

json product_update_document(const UpdateProductRequestDto& in) {
    return resource_document_of<Slot::Update>(in, kShape, ProductFields::list);
}

}  // namespace api::records
