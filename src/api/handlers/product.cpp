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

constexpr std::string_view kCollection = "products";

}  // namespace

Result<std::vector<ProductResponse>> list_products(const AppContext&,
                                                   std::optional<ListProductsRequestDto> in) {
    return request_list({.method = keygen::Method::Get,
                         .segments = {std::string(kCollection)},
                         .query = records::product_list_query(in)},
                        records::kProductDocuments, "Failed to fetch products");
}

Result<ProductResponse> get_product(const AppContext&, std::string id) {
    return request_one(
        {.method = keygen::Method::Get, .segments = {std::string(kCollection), std::move(id)}},
        records::kProductDocuments, "Failed to fetch product");
}

Result<ProductResponse> create_product(const AppContext&, CreateProductRequestDto in) {
    return request_one({.method = keygen::Method::Post,
                        .segments = {std::string(kCollection)},
                        .body = records::product_create_document(in)},
                       records::kProductDocuments, "Failed to create product");
}

Result<ProductResponse> update_product(const AppContext&, std::string id,
                                       UpdateProductRequestDto in) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find product");
    if (!found) return tl::unexpected(std::move(found.error()));
    return request_one({.method = keygen::Method::Patch,
                        .segments = {std::string(kCollection), std::move(*found)},
                        .body = records::product_update_document(in)},
                       records::kProductDocuments, "Failed to update product");
}

Result<Unit> delete_product(const AppContext&, std::string id) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find product");
    if (!found) return tl::unexpected(std::move(found.error()));
    return delete_resource(kCollection, std::move(*found), "Failed to delete product");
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
