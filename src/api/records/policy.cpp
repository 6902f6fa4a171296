/*
 * Defines the policy document reader, built from the PolicyFields table.
 */
#include "api/records/policy.hpp"

namespace api::records {

const DocumentReader<PolicyResponse> kPolicyDocuments = documents_of<PolicyResponse>();

}  // namespace api::records
