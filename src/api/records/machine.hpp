#pragma once
// The machine records: what the page sends (create, update, list filters, activation), what it
// receives (MachineResponse), the record read from the service's machine resource, and the
// service's machine-create and machine-update documents.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <vector>

#include "api/datetime.hpp"
#include "api/json.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

using json = nlohmann::json;

/// A machine as the service holds it, read from one machine resource.
struct MachineRecord {
    std::string id;
    std::string fingerprint;
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;
    std::optional<json> metadata;
    bool require_heartbeat = false;
    std::string heartbeat_status;
    std::optional<std::int32_t> heartbeat_duration;
    Instant created;
    Instant updated;
    std::optional<std::string> license_id;  // the "license" relationship
};

struct MachineResponse {
    std::string id;
    std::string fingerprint;
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;
    std::optional<json> metadata;
    bool require_heartbeat = false;
    std::string heartbeat_status;
    std::optional<std::int32_t> heartbeat_duration;
    std::string created;
    std::string updated;

    static constexpr std::string_view type_name = "MachineResponse";
    static constexpr bool is_result = true;
    static constexpr auto fields() {
        using R = MachineResponse;
        return std::make_tuple(
            jsonio::field("id", &R::id), jsonio::field("fingerprint", &R::fingerprint),
            jsonio::field("name", &R::name), jsonio::field("platform", &R::platform),
            jsonio::field("hostname", &R::hostname), jsonio::field("ip", &R::ip),
            jsonio::field("cores", &R::cores), jsonio::field("metadata", &R::metadata),
            jsonio::field("require_heartbeat", &R::require_heartbeat),
            jsonio::field("heartbeat_status", &R::heartbeat_status),
            jsonio::field("heartbeat_duration", &R::heartbeat_duration),
            jsonio::field("created", &R::created), jsonio::field("updated", &R::updated));
    }

    /// Date-times become RFC 3339 text in UTC with the numeric offset; relationships are dropped.
    static MachineResponse from_record(MachineRecord record);
};

struct CreateMachineRequestDto {
    std::string fingerprint;
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;
    std::optional<json> metadata;
    std::string license_id;

    static constexpr std::string_view type_name = "CreateMachineRequestDto";
    static constexpr auto fields() {
        using R = CreateMachineRequestDto;
        return std::make_tuple(
            jsonio::field("fingerprint", &R::fingerprint), jsonio::field("name", &R::name),
            jsonio::field("platform", &R::platform), jsonio::field("hostname", &R::hostname),
            jsonio::field("ip", &R::ip), jsonio::field("cores", &R::cores),
            jsonio::field("metadata", &R::metadata), jsonio::field("license_id", &R::license_id));
    }
};

struct UpdateMachineRequestDto {
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;
    std::optional<json> metadata;

    static constexpr std::string_view type_name = "UpdateMachineRequestDto";
    static constexpr auto fields() {
        using R = UpdateMachineRequestDto;
        return std::make_tuple(
            jsonio::field("name", &R::name), jsonio::field("platform", &R::platform),
            jsonio::field("hostname", &R::hostname), jsonio::field("ip", &R::ip),
            jsonio::field("cores", &R::cores), jsonio::field("metadata", &R::metadata));
    }
};

struct MachineListFiltersDto {
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<std::uint32_t> page_number;
    std::optional<std::string> license;
    std::optional<std::string> user;
    std::optional<std::string> platform;
    std::optional<std::string> name;
    std::optional<std::string> fingerprint;
    std::optional<std::string> ip;
    std::optional<std::string> hostname;
    std::optional<std::string> product;
    std::optional<std::string> owner;
    std::optional<std::string> group;
    std::optional<json> metadata;
    /// The id of the last machine already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "MachineListFiltersDto";
    static constexpr auto fields() {
        using R = MachineListFiltersDto;
        return std::make_tuple(
            jsonio::field("limit", &R::limit), jsonio::field("page_size", &R::page_size),
            jsonio::field("page_number", &R::page_number), jsonio::field("license", &R::license),
            jsonio::field("user", &R::user), jsonio::field("platform", &R::platform),
            jsonio::field("name", &R::name), jsonio::field("fingerprint", &R::fingerprint),
            jsonio::field("ip", &R::ip), jsonio::field("hostname", &R::hostname),
            jsonio::field("product", &R::product), jsonio::field("owner", &R::owner),
            jsonio::field("group", &R::group), jsonio::field("metadata", &R::metadata),
            jsonio::field("cursor", &R::cursor));
    }
};

/// The list query: the text filters, one "metadata[key]" pair per entry (its value as compact
/// JSON), then "page[cursor]", "page[number]", "page[size]" and "limit"; nothing when no member
/// is set.
std::optional<keygen::QueryPairs> machine_filter_pairs(
    const std::optional<MachineListFiltersDto>& filters);

struct ActivateMachineRequest {
    std::string license_id;
    std::string fingerprint;
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;

    static constexpr std::string_view type_name = "ActivateMachineRequest";
    static constexpr auto fields() {
        using R = ActivateMachineRequest;
        return std::make_tuple(
            jsonio::field("license_id", &R::license_id),
            jsonio::field("fingerprint", &R::fingerprint), jsonio::field("name", &R::name),
            jsonio::field("platform", &R::platform), jsonio::field("hostname", &R::hostname),
            jsonio::field("ip", &R::ip), jsonio::field("cores", &R::cores));
    }
};

/// The machine-create document: the given attributes and the license relationship.
json machine_create_document(const CreateMachineRequestDto& request);
/// The same for an activation, which never carries metadata.
json machine_create_document(const ActivateMachineRequest& request);
/// The machine-update document: the given attributes only, no id, no relationships.
json machine_update_document(const UpdateMachineRequestDto& request);

/// Thread: any. Reading {"data": resource} and {"data": [resources]}; a heartbeat status outside
/// the host's table is kept as sent and logged at Warn. Attributes the record does not carry
/// are not read at all.
extern const DocumentReader<MachineRecord> kMachineDocuments;

}  // namespace api::records
