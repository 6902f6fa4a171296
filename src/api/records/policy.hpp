/*
 * Holds the policy records and the two tables that say how their members travel. The structs are
 * plain data; one table ties each member to the service's attribute and to the records that carry
 * it, and the other does the same for the list input and its query. Decoding, documents and
 * queries follow the tables, so a member added to a struct also needs a row in its table before it
 * is read or sent.
 */
#pragma once
// The policy records exchanged with the interface, and the policy resource read from the service.
// Members are snake_case, as the interface sends and receives them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>

#include "api/json.hpp"
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/policy_strategies.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

// Declared ahead because the structs below name it as a template argument, while its definition
// takes pointers to their members and so has to come after them.
struct PolicyFields;

/// The members create and update share, each optional. Strategy fields hold interface texts.
struct PolicySettings {
    // Holds at most 2147483647. A duration of 3000000000 can be read into PolicyResponse but has
    // no place in this member, so a value that was read cannot always be sent back.
    std::optional<std::int32_t> duration;
    // Unset and false are different inputs: a false flag is written to the document, an unset one
    // is left out.
    std::optional<bool> strict;
    std::optional<bool> floating;
    std::optional<bool> require_heartbeat;
    std::optional<std::int32_t> heartbeat_duration;
    // This member and the next two have rows without a known() vocabulary, unlike the uniqueness
    // and matching strategies that follow.
    std::optional<std::string> heartbeat_cull_strategy;
    std::optional<std::string> heartbeat_resurrection_strategy;
    std::optional<std::string> heartbeat_basis;
    // Machine and component uniqueness share the vocabulary kUniquenessStrategy, so a change to
    // its words affects both members.
    std::optional<std::string> machine_uniqueness_strategy;
    std::optional<std::string> component_uniqueness_strategy;
    // The two matching strategies share kMatchingStrategy in the same way.
    std::optional<std::string> machine_matching_strategy;
    std::optional<std::string> component_matching_strategy;
    std::optional<std::string> expiration_strategy;
    // Neither basis has a vocabulary in the table, although the expiration strategy just above has
    // one.
    std::optional<std::string> expiration_basis;
    std::optional<std::string> renewal_basis;
    std::optional<std::string> authentication_strategy;
    // Machine and process leasing are described by the one vocabulary kLeasingStrategy.
    std::optional<std::string> machine_leasing_strategy;
    std::optional<std::string> process_leasing_strategy;
    std::optional<std::string> overage_strategy;
    std::optional<std::string> transfer_strategy;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    // Named differently from its text on both sides, "protected", because that word is a C++
    // keyword. The table row makes the link.
    std::optional<bool> is_protected;
    std::optional<bool> require_check_in;
    std::optional<std::string> check_in_interval;
    std::optional<std::int32_t> check_in_interval_count;
    std::optional<std::int32_t> max_users;
    std::optional<json> metadata;
};

// The shared members come from PolicySettings and their rows serve create and update alike; the
// members declared here have rows that point into this struct.
struct CreatePolicyRequestDto : PolicySettings,
                                Described<CreatePolicyRequestDto, Slot::Create, PolicyFields> {
    // Not optional, unlike the name in the update record, since the create document carries a name
    // in every case.
    std::string name;
    // This member and the next two can be given at creation only: their rows have no update
    // pointer, and the update record has no such members.
    std::optional<bool> encrypted;
    std::optional<bool> use_pool;
    std::optional<std::int32_t> max_licenses;
    // Goes out as the "product" relationship of type "products", not as an attribute.
    std::string product_id;

    static constexpr std::string_view type_name = "CreatePolicyRequestDto";
};

// Has no product and none of the create-only members, so an update cannot move a policy to another
// product through this record.
struct UpdatePolicyRequestDto : PolicySettings,
                                Described<UpdatePolicyRequestDto, Slot::Update, PolicyFields> {
    // When unset, the name is left out of the update document.
    std::optional<std::string> name;

    static constexpr std::string_view type_name = "UpdatePolicyRequestDto";
};

// An incomplete type is enough for DescribedList at this point: its fields() looks into the table
// only once it is instantiated, after the definition below.
struct ListPoliciesFields;

struct ListPoliciesRequestDto : DescribedList<ListPoliciesRequestDto, ListPoliciesFields> {
    // The paging numbers are unsigned, so a negative one cannot be held. paging_of() widens them
    // to signed 64 bits, where every 32-bit unsigned value fits.
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<std::uint32_t> page_number;
    // The interface says "product_id", but the query pair is named "product".
    std::optional<std::string> product_id;
    /// The id of the last policy already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "ListPoliciesRequestDto";
};

/// The list query: the paging members, then "product"; no input, no query.
struct ListPoliciesFields {
    // A limit of 10 and a size of 20 with product P give "limit=10", "page[number]=1",
    // "page[size]=20", "product=P". When page 3 is given as well, the size comes before the
    // number: "page[size]=20", "page[number]=3".
    static constexpr PagingOrder order = PagingOrder::SizeFirst;
    // For a missing input list_query_of() returns no query, while an input with nothing set gives
    // an empty pair list. The two cases must stay apart, as the requests they lead to differ.
    static constexpr Unasked unasked = Unasked::NoQueryWithoutInput;
    // Row order sets the order of the decoded members and of the filters. It does not place the
    // paging pairs: filter_pairs() skips those rows and list_query() puts them where the order
    // above says, which is why the cursor can stand last here.
    static constexpr auto list = [] {
        using R = ListPoliciesRequestDto;
        return std::tuple_cat(size_first_paging_members<R>(),
                              std::make_tuple(filter("product_id", "product", &R::product_id),
                                              paging_member("cursor", &R::cursor)));
    }();
};

// Member types differ from the input records on purpose: durations are wider, and several members
// that are optional on input are plain here, so one struct cannot stand in for the other.
struct PolicyResponse : Described<PolicyResponse, Slot::Result, PolicyFields> {
    std::string id;
    std::string name;
    std::optional<std::int64_t> duration;  // exact: the service's value may exceed 32 bits
    bool strict = false;
    bool floating = false;
    bool require_heartbeat = false;
    // 64 bits for the same reason as the duration above.
    std::optional<std::int64_t> heartbeat_duration;
    std::optional<std::string> heartbeat_cull_strategy;
    std::optional<std::string> heartbeat_resurrection_strategy;
    std::optional<std::string> heartbeat_basis;
    std::optional<std::string> machine_uniqueness_strategy;
    std::optional<std::string> component_uniqueness_strategy;
    std::optional<std::string> machine_matching_strategy;
    std::optional<std::string> component_matching_strategy;
    // As a plain string it cannot express "no value", unlike the optional strategies above. The
    // same holds for the authentication, leasing, overage and transfer strategies.
    std::string expiration_strategy;
    std::optional<std::string> expiration_basis;
    std::optional<std::string> renewal_basis;
    std::string authentication_strategy;
    std::string machine_leasing_strategy;
    std::string process_leasing_strategy;
    std::string overage_strategy;
    std::string transfer_strategy;
    // The limits stay at 32 bits, unlike the durations. A value of 2147483648 is therefore of the
    // wrong width and makes the document an error instead of being cut down.
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    bool encrypted = false;
    bool is_protected = false;
    bool require_check_in = false;
    std::optional<std::string> check_in_interval;
    std::optional<std::int32_t> check_in_interval_count;
    bool use_pool = false;
    std::optional<std::int32_t> max_licenses;
    std::optional<std::int32_t> max_users;
    std::optional<json> metadata;
    // Both date-times are kept as the service's text: their rows do not ask for
    // ReadAs::UtcDatetime, as the machine rows do.
    std::string created;
    std::string updated;
    // Filled from the product relationship, not from an attribute. It may be unset here, although
    // the create record has to hold a product.
    std::optional<std::string> product_id;

    static constexpr std::string_view type_name = "PolicyResponse";
    static constexpr bool is_result = true;
};

/// Every policy field: the interface's member, the service's attribute, and which records carry
/// it. Results read 64-bit durations where the inputs take 32 bits, as the service's values may
/// exceed them. The create document (document_of()) carries the name always, every other member
/// when set (a strategy only when its interface text names a value), and the product
/// relationship; the update document only the members set.
struct PolicyFields {
    // The shape leaves the attributes and relationships settings at their defaults, whereas the
    // machine shape marks both as required.
    static constexpr ResourceShape shape{
        .collection = "policies",
        .log_target = "quorlan_lib::api::handlers::policy",
        .noun = "policy",
        .names = {"PolicyDocument", "PolicyListDocument", "PolicyData", "PolicyAttributes",
                  "PolicyRelationships"}};
    // The table is built by a lambda called on the spot, so that short aliases for the record
    // types can be used inside one constant expression. The extra alias U is needed for the name
    // alone, whose create and update members have different types and so cannot share a pointer
    // into PolicySettings.
    static constexpr auto list = [] {
        using R = PolicyResponse;
        using C = CreatePolicyRequestDto;
        using U = UpdatePolicyRequestDto;
        using S = PolicySettings;
        // Each attribute row gives the interface's name first and the service's second, for
        // example "check_in_interval_count" and "checkInIntervalCount"; swapping them would still
        // compile. The rows for the id, created and updated point into the result only, so no
        // input can set them. known() takes the address of a vocabulary, which keeps the table a
        // constant expression.
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("name", "name").in_result(&R::name).in_create(&C::name).in_update(&U::name),
            attribute("duration", "duration").in_result(&R::duration).in_inputs(&S::duration),
            attribute("strict", "strict").in_result(&R::strict).in_inputs(&S::strict),
            attribute("floating", "floating").in_result(&R::floating).in_inputs(&S::floating),
            attribute("require_heartbeat", "requireHeartbeat")
                .in_result(&R::require_heartbeat)
                .in_inputs(&S::require_heartbeat),
            attribute("heartbeat_duration", "heartbeatDuration")
                .in_result(&R::heartbeat_duration)
                .in_inputs(&S::heartbeat_duration),
            attribute("heartbeat_cull_strategy", "heartbeatCullStrategy")
                .in_result(&R::heartbeat_cull_strategy)
                .in_inputs(&S::heartbeat_cull_strategy),
            attribute("heartbeat_resurrection_strategy", "heartbeatResurrectionStrategy")
                .in_result(&R::heartbeat_resurrection_strategy)
                .in_inputs(&S::heartbeat_resurrection_strategy),
            attribute("heartbeat_basis", "heartbeatBasis")
                .in_result(&R::heartbeat_basis)
                .in_inputs(&S::heartbeat_basis),
            attribute("machine_uniqueness_strategy", "machineUniquenessStrategy")
                .in_result(&R::machine_uniqueness_strategy)
                .in_inputs(&S::machine_uniqueness_strategy)
                .known(&kUniquenessStrategy),
            attribute("component_uniqueness_strategy", "componentUniquenessStrategy")
                .in_result(&R::component_uniqueness_strategy)
                .in_inputs(&S::component_uniqueness_strategy)
                .known(&kUniquenessStrategy),
            attribute("machine_matching_strategy", "machineMatchingStrategy")
                .in_result(&R::machine_matching_strategy)
                .in_inputs(&S::machine_matching_strategy)
                .known(&kMatchingStrategy),
            attribute("component_matching_strategy", "componentMatchingStrategy")
                .in_result(&R::component_matching_strategy)
                .in_inputs(&S::component_matching_strategy)
                .known(&kMatchingStrategy),
            attribute("expiration_strategy", "expirationStrategy")
                .in_result(&R::expiration_strategy)
                .in_inputs(&S::expiration_strategy)
                .known(&kExpirationStrategy),
            attribute("expiration_basis", "expirationBasis")
                .in_result(&R::expiration_basis)
                .in_inputs(&S::expiration_basis),
            attribute("renewal_basis", "renewalBasis")
                .in_result(&R::renewal_basis)
                .in_inputs(&S::renewal_basis),
            attribute("authentication_strategy", "authenticationStrategy")
                .in_result(&R::authentication_strategy)
                .in_inputs(&S::authentication_strategy)
                .known(&kAuthenticationStrategy),
            attribute("machine_leasing_strategy", "machineLeasingStrategy")
                .in_result(&R::machine_leasing_strategy)
                .in_inputs(&S::machine_leasing_strategy)
                .known(&kLeasingStrategy),
            attribute("process_leasing_strategy", "processLeasingStrategy")
                .in_result(&R::process_leasing_strategy)
                .in_inputs(&S::process_leasing_strategy)
                .known(&kLeasingStrategy),
            attribute("overage_strategy", "overageStrategy")
                .in_result(&R::overage_strategy)
                .in_inputs(&S::overage_strategy)
                .known(&kOverageStrategy),
            attribute("transfer_strategy", "transferStrategy")
                .in_result(&R::transfer_strategy)
                .in_inputs(&S::transfer_strategy)
                .known(&kTransferStrategy),
            attribute("max_machines", "maxMachines")
                .in_result(&R::max_machines)
                .in_inputs(&S::max_machines),
            attribute("max_processes", "maxProcesses")
                .in_result(&R::max_processes)
                .in_inputs(&S::max_processes),
            attribute("max_cores", "maxCores").in_result(&R::max_cores).in_inputs(&S::max_cores),
            attribute("max_uses", "maxUses").in_result(&R::max_uses).in_inputs(&S::max_uses),
            attribute("encrypted", "encrypted").in_result(&R::encrypted).in_create(&C::encrypted),
            attribute("protected", "protected")
                .in_result(&R::is_protected)
                .in_inputs(&S::is_protected),
            attribute("require_check_in", "requireCheckIn")
                .in_result(&R::require_check_in)
                .in_inputs(&S::require_check_in),
            attribute("check_in_interval", "checkInInterval")
                .in_result(&R::check_in_interval)
                .in_inputs(&S::check_in_interval),
            attribute("check_in_interval_count", "checkInIntervalCount")
                .in_result(&R::check_in_interval_count)
                .in_inputs(&S::check_in_interval_count),
            attribute("use_pool", "usePool").in_result(&R::use_pool).in_create(&C::use_pool),
            attribute("max_licenses", "maxLicenses")
                .in_result(&R::max_licenses)
                .in_create(&C::max_licenses),
            attribute("max_users", "maxUsers").in_result(&R::max_users).in_inputs(&S::max_users),
            attribute("metadata", "metadata").in_result(&R::metadata).in_inputs(&S::metadata),
            attribute("created", "created").in_result(&R::created),
            attribute("updated", "updated").in_result(&R::updated),
            // Only the product relationship reaches the record; the others are not looked at.
            relationship("product_id", "product", "products")
                .in_result(&R::product_id)
                .in_create(&C::product_id));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a missing required
/// attribute, a null required flag or strategy, or a value of the wrong kind or width is the
/// client's JSON error; a strategy text the host does not know is passed on as sent and logged.
extern const DocumentReader<PolicyResponse> kPolicyDocuments;

}  // namespace api::records
