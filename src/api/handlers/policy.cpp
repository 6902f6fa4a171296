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

keygen::QueryPairs list_query(const ListPoliciesRequestDto& in) {
    keygen::QueryPairs query;
    if (in.limit) query.emplace_back("limit", std::to_string(*in.limit));
    if (in.page_size) query.emplace_back("page[size]", std::to_string(*in.page_size));
    if (in.page_number) query.emplace_back("page[number]", std::to_string(*in.page_number));
    if (in.cursor) query.emplace_back("page[cursor]", *in.cursor);
    if (in.product_id) query.emplace_back("product", *in.product_id);
    return query;
}

}  // namespace

Result<std::vector<PolicyResponse>> list_policies(const AppContext&,
                                                  std::optional<ListPoliciesRequestDto> in) {
    keygen::Request request{.method = keygen::Method::Get, .segments = {std::string(kCollection)}};
    if (in) request.query = list_query(*in);
    return request_list(request, &PolicyResponse::from_policy, "Failed to fetch policies");
}

Result<PolicyResponse> get_policy(const AppContext&, std::string id) {
    return request_one(
        {.method = keygen::Method::Get, .segments = {std::string(kCollection), std::move(id)}},
        &PolicyResponse::from_policy, "Failed to fetch policy");
}

Result<PolicyResponse> create_policy(const AppContext&, CreatePolicyRequestDto in) {
    auto relationships = keygen::json{{"product", keygen::linkage("products", in.product_id)}};
    return request_one(
        {.method = keygen::Method::Post,
         .segments = {std::string(kCollection)},
         .body = keygen::resource_document(kCollection, records::create_policy_attributes(in),
                                           std::move(relationships))},
        &PolicyResponse::from_policy, "Failed to create policy");
}

Result<PolicyResponse> update_policy(const AppContext&, std::string id, UpdatePolicyRequestDto in) {
    auto found = find_resource_id(kCollection, std::move(id), "Failed to find policy");
    if (!found) return tl::unexpected(std::move(found.error()));
    return request_one(
        {.method = keygen::Method::Patch,
         .segments = {std::string(kCollection), std::move(*found)},
         .body = keygen::resource_document(kCollection, records::update_policy_attributes(in))},
        &PolicyResponse::from_policy, "Failed to update policy");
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
    r.query<OptionalRecord<policy::ListPoliciesRequestDto>>("list_policies",
                                                            &policy::list_policies);
    r.query<std::string>("get_policy", &policy::get_policy);
    r.mutation<policy::CreatePolicyRequestDto>("create_policy", &policy::create_policy);
    r.mutation<IdAndRecord<policy::UpdatePolicyRequestDto>>("update_policy",
                                                            &policy::update_policy);
    r.mutation<std::string>("delete_policy", &policy::delete_policy);
    return r;
}

}  // namespace api::handlers
