/*
 * Defines the shared document reader for products, built from ProductResponse.
 */
#include "api/records/product.hpp"

namespace api::records {

const DocumentReader<ProductResponse> kProductDocuments = documents_of<ProductResponse>();

}  // namespace api::records
