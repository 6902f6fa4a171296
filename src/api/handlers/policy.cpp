// policy.* procedures: input record -> licensing service "policies" -> PolicyResponse.
#include "api/records/policy.hpp"

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/handlers/resource_calls.hpp"

namespace api::handlers::policy {

using records::CreatePolicyRequestDto;
using records::ListPoliciesRequestDto;
using records::PolicyResponse;
using records::UpdatePolicyRequestDto;

namespace {

const CollectionCalls<PolicyResponse> kPolicies{"policies", records::kPolicyDocuments, "policy",
                                                "policies"};

}  // namespace

Result<std::vector<PolicyResponse>> list_policies(const AppContext&,
                                                  std::optional<ListPoliciesRequestDto> in) {
    return kPolicies.list(records::policy_list_query(in));
}

Result<PolicyResponse> get_policy(const AppContext&, std::string id) {
    return kPolicies.get(std::move(id));
}

Result<PolicyResponse> create_policy(const AppContext&, CreatePolicyRequestDto in) {
    return kPolicies.create(records::policy_create_document(in));
}

Result<PolicyResponse> update_policy(const AppContext&, std::string id, UpdatePolicyRequestDto in) {
    return kPolicies.update_found(std::move(id), records::policy_update_document(in));
}

Result<Unit> delete_policy(const AppContext&, std::string id) {
    return kPolicies.delete_found(std::move(id));
}

}  // namespace api::handlers::policy

namespace api::handlers {

RpcRouter policy_router() {
    RpcRouter r;
    r.query<jsonio::OptionalRecord<policy::ListPoliciesRequestDto>>("list_policies",
                                                                    &policy::list_policies);
    r.query<std::string>("get_policy", &policy::get_policy);
    r.mutation<policy::CreatePolicyRequestDto>("create_policy", &policy::create_policy);
    r.mutation<jsonio::IdAndRecord<policy::UpdatePolicyRequestDto>>("update_policy",
                                                                    &policy::update_policy);
    r.mutation<std::string>("delete_policy", &policy::delete_policy);
    return r;
}

}  // namespace api::handlers
