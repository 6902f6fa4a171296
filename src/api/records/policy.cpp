#include "api/records/policy.hpp"

#include "api/records/encode.hpp"
#include "api/records/paging.hpp"
#include "api/records/policy_strategies.hpp"
#include "keygen/document.hpp"

namespace api::records {

namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::policy";
constexpr std::string_view kCollection = "policies";

// A strategy goes out as its service text, and only when the interface text names a value.
void put_strategy(json& attributes, const char* name, const std::optional<std::string>& text,
                  const StrategyVocabulary& vocabulary) {
    if (!text) return;
    if (auto value = parse_strategy(vocabulary, *text)) attributes[name] = value->service;
}

// The members create and update share; each only when set.
void put_shared_attributes(json& a, const PolicySettings& in) {
    put_strategy(a, "authenticationStrategy", in.authentication_strategy, kAuthenticationStrategy);
    set_if_given(a, "checkInInterval", in.check_in_interval);
    set_if_given(a, "checkInIntervalCount", in.check_in_interval_count);
    put_strategy(a, "componentMatchingStrategy", in.component_matching_strategy, kMatchingStrategy);
    put_strategy(a, "componentUniquenessStrategy", in.component_uniqueness_strategy,
                 kUniquenessStrategy);
    set_if_given(a, "duration", in.duration);
    set_if_given(a, "expirationBasis", in.expiration_basis);
    put_strategy(a, "expirationStrategy", in.expiration_strategy, kExpirationStrategy);
    set_if_given(a, "floating", in.floating);
    set_if_given(a, "heartbeatBasis", in.heartbeat_basis);
    set_if_given(a, "heartbeatCullStrategy", in.heartbeat_cull_strategy);
    set_if_given(a, "heartbeatDuration", in.heartbeat_duration);
    set_if_given(a, "heartbeatResurrectionStrategy", in.heartbeat_resurrection_strategy);
    put_strategy(a, "machineLeasingStrategy", in.machine_leasing_strategy, kLeasingStrategy);
    put_strategy(a, "machineMatchingStrategy", in.machine_matching_strategy, kMatchingStrategy);
    put_strategy(a, "machineUniquenessStrategy", in.machine_uniqueness_strategy,
                 kUniquenessStrategy);
    set_if_given(a, "maxCores", in.max_cores);
    set_if_given(a, "maxMachines", in.max_machines);
    set_if_given(a, "maxProcesses", in.max_processes);
    set_if_given(a, "maxUsers", in.max_users);
    set_if_given(a, "maxUses", in.max_uses);
    set_if_given(a, "metadata", in.metadata);
    put_strategy(a, "overageStrategy", in.overage_strategy, kOverageStrategy);
    put_strategy(a, "processLeasingStrategy", in.process_leasing_strategy, kLeasingStrategy);
    set_if_given(a, "protected", in.protected_);
    set_if_given(a, "renewalBasis", in.renewal_basis);
    set_if_given(a, "requireCheckIn", in.require_check_in);
    set_if_given(a, "requireHeartbeat", in.require_heartbeat);
    set_if_given(a, "strict", in.strict);
    put_strategy(a, "transferStrategy", in.transfer_strategy, kTransferStrategy);
}

tl::expected<PolicyResponse, keygen::ClientError> read_policy_data(const JsonValue& value) {
    std::string id;
    RecordReader data = RecordReader::resource(value, "PolicyData", kLogTarget, id);
    RecordReader read = data.record_or_empty("attributes", "PolicyAttributes");
    PolicyResponse out{
        .id = std::move(id),
        .name = read.text("name"),
        .duration = read.optional_int64("duration"),
        .strict = read.flag("strict"),
        .floating = read.flag("floating"),
        .require_heartbeat = read.flag("requireHeartbeat"),
        .heartbeat_duration = read.optional_int64("heartbeatDuration"),
        .heartbeat_cull_strategy = read.optional_text("heartbeatCullStrategy"),
        .heartbeat_resurrection_strategy = read.optional_text("heartbeatResurrectionStrategy"),
        .heartbeat_basis = read.optional_text("heartbeatBasis"),
        .machine_uniqueness_strategy = read.optional_vocabulary(
            "machineUniquenessStrategy", kUniquenessStrategy.service, kUniquenessStrategy.what),
        .component_uniqueness_strategy = read.optional_vocabulary(
            "componentUniquenessStrategy", kUniquenessStrategy.service, kUniquenessStrategy.what),
        .machine_matching_strategy = read.optional_vocabulary(
            "machineMatchingStrategy", kMatchingStrategy.service, kMatchingStrategy.what),
        .component_matching_strategy = read.optional_vocabulary(
            "componentMatchingStrategy", kMatchingStrategy.service, kMatchingStrategy.what),
        .expiration_strategy = read.vocabulary("expirationStrategy", kExpirationStrategy.service,
                                               kExpirationStrategy.what),
        .expiration_basis = read.optional_text("expirationBasis"),
        .renewal_basis = read.optional_text("renewalBasis"),
        .authentication_strategy =
            read.vocabulary("authenticationStrategy", kAuthenticationStrategy.service,
                            kAuthenticationStrategy.what),
        .machine_leasing_strategy = read.vocabulary(
            "machineLeasingStrategy", kLeasingStrategy.service, kLeasingStrategy.what),
        .process_leasing_strategy = read.vocabulary(
            "processLeasingStrategy", kLeasingStrategy.service, kLeasingStrategy.what),
        .overage_strategy =
            read.vocabulary("overageStrategy", kOverageStrategy.service, kOverageStrategy.what),
        .transfer_strategy =
            read.vocabulary("transferStrategy", kTransferStrategy.service, kTransferStrategy.what),
        .max_machines = read.optional_int32("maxMachines"),
        .max_processes = read.optional_int32("maxProcesses"),
        .max_cores = read.optional_int32("maxCores"),
        .max_uses = read.optional_int32("maxUses"),
        .encrypted = read.flag("encrypted"),
        .protected_ = read.flag("protected"),
        .require_check_in = read.flag("requireCheckIn"),
        .check_in_interval = read.optional_text("checkInInterval"),
        .check_in_interval_count = read.optional_int32("checkInIntervalCount"),
        .use_pool = read.flag("usePool"),
        .max_licenses = read.optional_int32("maxLicenses"),
        .max_users = read.optional_int32("maxUsers"),
        .metadata = read.optional_object("metadata"),
        .created = read.text("created"),
        .updated = read.text("updated"),
        // Only the product relationship reaches the record; the others are not looked at.
        .product_id =
            data.record_or_empty("relationships", "PolicyRelationships").relationship_id("product"),
    };
    if (auto done = read.finish(); !done) return tl::unexpected(done.error());
    return out;
}

}  // namespace

const DocumentReader<PolicyResponse> kPolicyDocuments{"PolicyDocument", "PolicyListDocument",
                                                      read_policy_data};

std::optional<keygen::QueryPairs> policy_list_query(
    const std::optional<ListPoliciesRequestDto>& in) {
    if (!in) return std::nullopt;
    keygen::QueryPairs filters;
    append_given(filters, "product", in->product_id);
    return list_query(paging_of(*in), PagingOrder::SizeFirst, std::move(filters));
}

json policy_create_document(const CreatePolicyRequestDto& in) {
    json attributes = {{"name", in.name}};
    put_shared_attributes(attributes, in);
    set_if_given(attributes, "encrypted", in.encrypted);
    set_if_given(attributes, "maxLicenses", in.max_licenses);
    set_if_given(attributes, "usePool", in.use_pool);
    return keygen::resource_document(kCollection, std::move(attributes),
                                     json{{"product", keygen::linkage("products", in.product_id)}});
}

json policy_update_document(const UpdatePolicyRequestDto& in) {
    json attributes = json::object();
    set_if_given(attributes, "name", in.name);
    put_shared_attributes(attributes, in);
    return keygen::resource_document(kCollection, std::move(attributes));
}

}  // namespace api::records
