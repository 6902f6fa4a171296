// policy.* procedures: input record -> licensing service "policies" -> PolicyResponse.
#include "api/records/policy.hpp"

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"

namespace api::handlers {
namespace {

// Must outlive the router, because the entered procedures capture it by reference; namespace scope
// ensures that. Lookup and policy keep their defaults, so a change first fetches the bare resource
// for its id.
const CollectionCalls<records::PolicyResponse> kPolicies{"policies", records::kPolicyDocuments,
                                                         "policy", "policies"};

}  // namespace

RpcRouter policy_router() {
    RpcRouter r;
    // The input types are given in the order list, create, update. Deletion has no input type and
    // is entered only because .remove is not empty.
    add_collection_procedures<records::ListPoliciesRequestDto, records::CreatePolicyRequestDto,
                              records::UpdatePolicyRequestDto>(r, kPolicies,
                                                               {.list = "list_policies",
                                                                .get = "get_policy",
                                                                .create = "create_policy",
                                                                .update = "update_policy",
                                                                .remove = "delete_policy"});
    return r;
}

}  // namespace api::handlers
