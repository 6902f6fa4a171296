// product.* procedures: input record -> licensing service "products" -> ProductResponse.
#include "api/records/product.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"

namespace api::handlers::product {

using records::CreateProductRequestDto;
using records::ListProductsRequestDto;
using records::ProductResponse;
using records::UpdateProductRequestDto;

namespace {

const CollectionCalls<ProductResponse> kProducts{"products", records::kProductDocuments, "product",
                                                 "products"};

}  // namespace

Result<std::vector<ProductResponse>> list_products(const AppContext&,
                                                   std::optional<ListProductsRequestDto> in) {
    return kProducts.list(records::product_list_query(in));
}

Result<ProductResponse> get_product(const AppContext&, std::string id) {
    return kProducts.get(std::move(id));
}

Result<ProductResponse> create_product(const AppContext&, CreateProductRequestDto in) {
    return kProducts.create(records::product_create_document(in));
}

Result<ProductResponse> update_product(const AppContext&, std::string id,
                                       UpdateProductRequestDto in) {
    return kProducts.update_found(std::move(id), records::product_update_document(in));
}

Result<Unit> delete_product(const AppContext&, std::string id) {
    return kProducts.delete_found(std::move(id));
}

}  // namespace api::handlers::product

namespace api::handlers {

RpcRouter product_router() {
    RpcRouter r;
    r.query<jsonio::OptionalRecord<product::ListProductsRequestDto>>("list_products",
                                                                     &product::list_products);
    r.query<std::string>("get_product", &product::get_product);
    r.mutation<product::CreateProductRequestDto>("create_product", &product::create_product);
    r.mutation<jsonio::IdAndRecord<product::UpdateProductRequestDto>>("update_product",
                                                                      &product::update_product);
    r.mutation<std::string>("delete_product", &product::delete_product);
    return r;
}

}  // namespace api::handlers
