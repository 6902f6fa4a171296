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

constexpr std::string_view kCollection = "policies";

}  // namespace

Result<std::vector<PolicyResponse>> list_policies(const AppContext&,
                                                  std::optional<ListPoliciesRequestDto> in) {
    return request_list({.method = keygen::Method::Get,
                         .segments = {std::string(kCollection)},
                         .query = records::policy_list_query(in)},
                        records::kPolicyDocuments, "Failed to fetch policies");
}

Result<PolicyResponse> get_policy(const AppContext&, std::string id) {
    return request_one(
        {.method = keygen::Method::Get, .segments = {std::string(kCollection), std::move(id)}},
        records::kPolicyDocuments, "Failed to fetch policy");
}

Result<PolicyResponse> create_policy(const AppContext&, CreatePolicyRequestDto in) {
    return request_one({.method = keygen::Method::Post,
                        .segments = {std::string(kCollection)},
                        .body = records::policy_create_document(in)},
                       records::kPolicyDocuments, "Failed to create policy");
}

Result<PolicyResponse> update_policy(const AppContext&, std::string id, UpdatePolicyRequestDto in) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find policy");
    if (!found) return tl::unexpected(std::move(found.error()));
    return request_one({.method = keygen::Method::Patch,
                        .segments = {std::string(kCollection), std::move(*found)},
                        .body = records::policy_update_document(in)},
                       records::kPolicyDocuments, "Failed to update policy");
}

Result<Unit> delete_policy(const AppContext&, std::string id) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find policy");
    if (!found) return tl::unexpected(std::move(found.error()));
    return delete_resource(kCollection, std::move(*found), "Failed to delete policy");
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
