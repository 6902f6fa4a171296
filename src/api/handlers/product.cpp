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

keygen::QueryPairs list_query(const ListProductsRequestDto& in) {
    keygen::QueryPairs query;
    if (in.limit) query.emplace_back("limit", std::to_string(*in.limit));
    if (in.page_size) query.emplace_back("page[size]", std::to_string(*in.page_size));
    if (in.page_number) query.emplace_back("page[number]", std::to_string(*in.page_number));
    if (in.cursor) query.emplace_back("page[cursor]", *in.cursor);
    return query;
}

}  // namespace

Result<std::vector<ProductResponse>> list_products(const AppContext&,
                                                   std::optional<ListProductsRequestDto> in) {
    keygen::Request request{.method = keygen::Method::Get, .segments = {std::string(kCollection)}};
    if (in) request.query = list_query(*in);
    return request_list(request, &ProductResponse::from_product, "Failed to fetch products");
}

Result<ProductResponse> get_product(const AppContext&, std::string id) {
    return request_one(
        {.method = keygen::Method::Get, .segments = {std::string(kCollection), std::move(id)}},
        &ProductResponse::from_product, "Failed to fetch product");
}

Result<ProductResponse> create_product(const AppContext&, CreateProductRequestDto in) {
    return request_one(
        {.method = keygen::Method::Post,
         .segments = {std::string(kCollection)},
         .body = keygen::resource_document(kCollection, records::create_product_attributes(in))},
        &ProductResponse::from_product, "Failed to create product");
}

Result<ProductResponse> update_product(const AppContext&, std::string id,
                                       UpdateProductRequestDto in) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find product");
    if (!found) return tl::unexpected(std::move(found.error()));
    return request_one(
        {.method = keygen::Method::Patch,
         .segments = {std::string(kCollection), std::move(*found)},
         .body = keygen::resource_document(kCollection, records::update_product_attributes(in))},
        &ProductResponse::from_product, "Failed to update product");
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
    r.query<OptionalRecord<product::ListProductsRequestDto>>("list_products",
                                                             &product::list_products);
    r.query<std::string>("get_product", &product::get_product);
    r.mutation<product::CreateProductRequestDto>("create_product", &product::create_product);
    r.mutation<IdAndRecord<product::UpdateProductRequestDto>>("update_product",
                                                              &product::update_product);
    r.mutation<std::string>("delete_product", &product::delete_product);
    return r;
}

}  // namespace api::handlers
