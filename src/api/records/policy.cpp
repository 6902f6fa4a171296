#include "api/records/policy.hpp"

#include "api/records/paging.hpp"

namespace api::records {

namespace {

constexpr ResourceShape kShape{.collection = "policies",
                               .log_target = "quorlan_lib::api::handlers::policy",
                               .data_name = "PolicyData",
                               .attributes_name = "PolicyAttributes",
                               .relationships_name = "PolicyRelationships"};

}  // namespace

const DocumentReader<PolicyResponse> kPolicyDocuments{
    "PolicyDocument", "PolicyListDocument",
    &read_described<PolicyResponse, kShape, PolicyFields::list>};

std::optional<keygen::QueryPairs> policy_list_query(
    const std::optional<ListPoliciesRequestDto>& in) {
    if (!in) return std::nullopt;
    keygen::QueryPairs filters;
    append_given(filters, "product", in->product_id);
    return list_query(paging_of(*in), PagingOrder::SizeFirst, std::move(filters));
}

json policy_create_document(const CreatePolicyRequestDto& in) {
    return resource_document_of<Slot::Create>(in, kShape, PolicyFields::list);
}

json policy_update_document(const UpdatePolicyRequestDto& in) {
    return resource_document_of<Slot::Update>(in, kShape, PolicyFields::list);
}

}  // namespace api::records
