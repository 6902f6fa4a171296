#include "api/records/product.hpp"

namespace api::records {

namespace {}  // namespace

const DocumentReader<ProductResponse> kProductDocuments = documents_of<ProductResponse>();

}  // namespace api::records
