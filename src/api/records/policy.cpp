#include "api/records/policy.hpp"

namespace api::records {

namespace {}  // namespace

const DocumentReader<PolicyResponse> kPolicyDocuments = documents_of<PolicyResponse>();

}  // namespace api::records
