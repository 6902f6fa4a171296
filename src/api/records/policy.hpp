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
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/shared_fields.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

/// The members create and update share, each optional. Strategy fields hold interface texts.
struct PolicySettings {
    std::optional<std::int32_t> duration;
    std::optional<bool> strict;
    std::optional<bool> floating;
    std::optional<bool> require_heartbeat;
    std::optional<std::int32_t> heartbeat_duration;
    std::optional<std::string> heartbeat_cull_strategy;
    std::optional<std::string> heartbeat_resurrection_strategy;
    std::optional<std::string> heartbeat_basis;
    std::optional<std::string> machine_uniqueness_strategy;
    std::optional<std::string> component_uniqueness_strategy;
    std::optional<std::string> machine_matching_strategy;
    std::optional<std::string> component_matching_strategy;
    std::optional<std::string> expiration_strategy;
    std::optional<std::string> expiration_basis;
    std::optional<std::string> renewal_basis;
    std::optional<std::string> authentication_strategy;
    std::optional<std::string> machine_leasing_strategy;
    std::optional<std::string> process_leasing_strategy;
    std::optional<std::string> overage_strategy;
    std::optional<std::string> transfer_strategy;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    std::optional<bool> protected_;  // "protected" is a keyword
    std::optional<bool> require_check_in;
    std::optional<std::string> check_in_interval;
    std::optional<std::int32_t> check_in_interval_count;
    std::optional<std::int32_t> max_users;
    std::optional<json> metadata;

    // The shared members come in three runs, between which create has members of its own.
    template <class Record>
    static constexpr auto leading_fields_of() {
        using S = PolicySettings;
        return std::make_tuple(
            inherited_field<Record>("duration", &S::duration),
            inherited_field<Record>("strict", &S::strict),
            inherited_field<Record>("floating", &S::floating),
            inherited_field<Record>("require_heartbeat", &S::require_heartbeat),
            inherited_field<Record>("heartbeat_duration", &S::heartbeat_duration),
            inherited_field<Record>("heartbeat_cull_strategy", &S::heartbeat_cull_strategy),
            inherited_field<Record>("heartbeat_resurrection_strategy",
                                    &S::heartbeat_resurrection_strategy),
            inherited_field<Record>("heartbeat_basis", &S::heartbeat_basis),
            inherited_field<Record>("machine_uniqueness_strategy", &S::machine_uniqueness_strategy),
            inherited_field<Record>("component_uniqueness_strategy",
                                    &S::component_uniqueness_strategy),
            inherited_field<Record>("machine_matching_strategy", &S::machine_matching_strategy),
            inherited_field<Record>("component_matching_strategy", &S::component_matching_strategy),
            inherited_field<Record>("expiration_strategy", &S::expiration_strategy),
            inherited_field<Record>("expiration_basis", &S::expiration_basis),
            inherited_field<Record>("renewal_basis", &S::renewal_basis),
            inherited_field<Record>("authentication_strategy", &S::authentication_strategy),
            inherited_field<Record>("machine_leasing_strategy", &S::machine_leasing_strategy),
            inherited_field<Record>("process_leasing_strategy", &S::process_leasing_strategy),
            inherited_field<Record>("overage_strategy", &S::overage_strategy),
            inherited_field<Record>("transfer_strategy", &S::transfer_strategy),
            inherited_field<Record>("max_machines", &S::max_machines),
            inherited_field<Record>("max_processes", &S::max_processes),
            inherited_field<Record>("max_cores", &S::max_cores),
            inherited_field<Record>("max_uses", &S::max_uses));
    }
    template <class Record>
    static constexpr auto check_in_fields_of() {
        using S = PolicySettings;
        return std::make_tuple(
            inherited_field<Record>("protected", &S::protected_),
            inherited_field<Record>("require_check_in", &S::require_check_in),
            inherited_field<Record>("check_in_interval", &S::check_in_interval),
            inherited_field<Record>("check_in_interval_count", &S::check_in_interval_count));
    }
    template <class Record>
    static constexpr auto closing_fields_of() {
        using S = PolicySettings;
        return std::make_tuple(inherited_field<Record>("max_users", &S::max_users),
                               inherited_field<Record>("metadata", &S::metadata));
    }
};

struct CreatePolicyRequestDto : PolicySettings {
    std::string name;
    std::optional<bool> encrypted;
    std::optional<bool> use_pool;
    std::optional<std::int32_t> max_licenses;
    std::string product_id;

    static constexpr std::string_view type_name = "CreatePolicyRequestDto";
    static constexpr auto fields() {
        using T = CreatePolicyRequestDto;
        return std::tuple_cat(
            std::make_tuple(jsonio::field("name", &T::name)), leading_fields_of<T>(),
            std::make_tuple(jsonio::field("encrypted", &T::encrypted)), check_in_fields_of<T>(),
            std::make_tuple(jsonio::field("use_pool", &T::use_pool),
                            jsonio::field("max_licenses", &T::max_licenses)),
            closing_fields_of<T>(), std::make_tuple(jsonio::field("product_id", &T::product_id)));
    }
};

struct UpdatePolicyRequestDto : PolicySettings {
    std::optional<std::string> name;

    static constexpr std::string_view type_name = "UpdatePolicyRequestDto";
    static constexpr auto fields() {
        using T = UpdatePolicyRequestDto;
        return std::tuple_cat(std::make_tuple(jsonio::field("name", &T::name)),
                              leading_fields_of<T>(), check_in_fields_of<T>(),
                              closing_fields_of<T>());
    }
};

struct ListPoliciesRequestDto {
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<std::uint32_t> page_number;
    std::optional<std::string> product_id;
    /// The id of the last policy already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "ListPoliciesRequestDto";
    static constexpr auto fields() {
        using T = ListPoliciesRequestDto;
        return std::make_tuple(
            jsonio::field("limit", &T::limit), jsonio::field("page_size", &T::page_size),
            jsonio::field("page_number", &T::page_number),
            jsonio::field("product_id", &T::product_id), jsonio::field("cursor", &T::cursor));
    }
};

struct PolicyResponse {
    std::string id;
    std::string name;
    std::optional<std::int64_t> duration;  // exact: the service's value may exceed 32 bits
    bool strict = false;
    bool floating = false;
    bool require_heartbeat = false;
    std::optional<std::int64_t> heartbeat_duration;
    std::optional<std::string> heartbeat_cull_strategy;
    std::optional<std::string> heartbeat_resurrection_strategy;
    std::optional<std::string> heartbeat_basis;
    std::optional<std::string> machine_uniqueness_strategy;
    std::optional<std::string> component_uniqueness_strategy;
    std::optional<std::string> machine_matching_strategy;
    std::optional<std::string> component_matching_strategy;
    std::string expiration_strategy;
    std::optional<std::string> expiration_basis;
    std::optional<std::string> renewal_basis;
    std::string authentication_strategy;
    std::string machine_leasing_strategy;
    std::string process_leasing_strategy;
    std::string overage_strategy;
    std::string transfer_strategy;
    std::optional<std::int32_t> max_machines;
    std::optional<std::int32_t> max_processes;
    std::optional<std::int32_t> max_cores;
    std::optional<std::int32_t> max_uses;
    bool encrypted = false;
    bool protected_ = false;
    bool require_check_in = false;
    std::optional<std::string> check_in_interval;
    std::optional<std::int32_t> check_in_interval_count;
    bool use_pool = false;
    std::optional<std::int32_t> max_licenses;
    std::optional<std::int32_t> max_users;
    std::optional<json> metadata;
    std::string created;
    std::string updated;
    std::optional<std::string> product_id;

    static constexpr std::string_view type_name = "PolicyResponse";
    static constexpr bool is_result = true;
    static constexpr auto fields() {
        using T = PolicyResponse;
        return std::make_tuple(
            jsonio::field("id", &T::id), jsonio::field("name", &T::name),
            jsonio::field("duration", &T::duration), jsonio::field("strict", &T::strict),
            jsonio::field("floating", &T::floating),
            jsonio::field("require_heartbeat", &T::require_heartbeat),
            jsonio::field("heartbeat_duration", &T::heartbeat_duration),
            jsonio::field("heartbeat_cull_strategy", &T::heartbeat_cull_strategy),
            jsonio::field("heartbeat_resurrection_strategy", &T::heartbeat_resurrection_strategy),
            jsonio::field("heartbeat_basis", &T::heartbeat_basis),
            jsonio::field("machine_uniqueness_strategy", &T::machine_uniqueness_strategy),
            jsonio::field("component_uniqueness_strategy", &T::component_uniqueness_strategy),
            jsonio::field("machine_matching_strategy", &T::machine_matching_strategy),
            jsonio::field("component_matching_strategy", &T::component_matching_strategy),
            jsonio::field("expiration_strategy", &T::expiration_strategy),
            jsonio::field("expiration_basis", &T::expiration_basis),
            jsonio::field("renewal_basis", &T::renewal_basis),
            jsonio::field("authentication_strategy", &T::authentication_strategy),
            jsonio::field("machine_leasing_strategy", &T::machine_leasing_strategy),
            jsonio::field("process_leasing_strategy", &T::process_leasing_strategy),
            jsonio::field("overage_strategy", &T::overage_strategy),
            jsonio::field("transfer_strategy", &T::transfer_strategy),
            jsonio::field("max_machines", &T::max_machines),
            jsonio::field("max_processes", &T::max_processes),
            jsonio::field("max_cores", &T::max_cores), jsonio::field("max_uses", &T::max_uses),
            jsonio::field("encrypted", &T::encrypted), jsonio::field("protected", &T::protected_),
            jsonio::field("require_check_in", &T::require_check_in),
            jsonio::field("check_in_interval", &T::check_in_interval),
            jsonio::field("check_in_interval_count", &T::check_in_interval_count),
            jsonio::field("use_pool", &T::use_pool),
            jsonio::field("max_licenses", &T::max_licenses),
            jsonio::field("max_users", &T::max_users), jsonio::field("metadata", &T::metadata),
            jsonio::field("created", &T::created), jsonio::field("updated", &T::updated),
            jsonio::field("product_id", &T::product_id));
    }
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a missing required
/// attribute, a null required flag or strategy, or a value of the wrong kind or width is the
/// client's JSON error; a strategy text the host does not know is passed on as sent and logged.
extern const DocumentReader<PolicyResponse> kPolicyDocuments;

/// The list query (the paging members, then "product"); no input, no query.
std::optional<keygen::QueryPairs> policy_list_query(
    const std::optional<ListPoliciesRequestDto>& in);

/// The create document: name always, every other member when set (a strategy only when its
/// interface text names a value), and the product relationship.
json policy_create_document(const CreatePolicyRequestDto& in);

/// The update document: only the members set.
json policy_update_document(const UpdatePolicyRequestDto& in);

}  // namespace api::records
