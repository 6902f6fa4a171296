// product.* procedures: input record -> licensing service "products" -> ProductResponse.
#include "api/records/product.hpp"

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"

namespace api::handlers {
namespace {

// The procedures keep a reference to this object, so it may not become a local of product_router.
// The two nouns end up in the failure texts, for example "Failed to find product" when the fetch
// before an update fails.
const CollectionCalls<records::ProductResponse> kProducts{"products", records::kProductDocuments,
                                                          "product", "products"};

}  // namespace

RpcRouter product_router() {
    RpcRouter r;
    // An update runs as GET products/<id> and then PATCH on the id found, with document_of turning
    // the input into the body.
    add_collection_procedures<records::ListProductsRequestDto, records::CreateProductRequestDto,
                              records::UpdateProductRequestDto>(r, kProducts,
                                                                {.list = "list_products",
                                                                 .get = "get_product",
                                                                 .create = "create_product",
                                                                 .update = "update_product",
                                                                 .remove = "delete_product"});
    return r;
}

}  // namespace api::handlers
