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
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct MachineFields;

using json = nlohmann::json;

struct MachineResponse : Described<MachineResponse, Slot::Result, MachineFields> {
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
};

/// A machine as the service holds it: the result record, and the license it belongs to, which
/// the interface is not shown.
struct MachineRecord : MachineResponse {
    std::optional<std::string> license_id;  // the "license" relationship
};

/// The members create and update share, each optional.
struct MachineSettings {
    std::optional<std::string> name;
    std::optional<std::string> platform;
    std::optional<std::string> hostname;
    std::optional<std::string> ip;
    std::optional<std::int32_t> cores;
    std::optional<json> metadata;
};

struct CreateMachineRequestDto : MachineSettings,
                                 Described<CreateMachineRequestDto, Slot::Create, MachineFields> {
    std::string fingerprint;
    std::string license_id;

    static constexpr std::string_view type_name = "CreateMachineRequestDto";
};

struct UpdateMachineRequestDto : MachineSettings,
                                 Described<UpdateMachineRequestDto, Slot::Update, MachineFields> {
    static constexpr std::string_view type_name = "UpdateMachineRequestDto";
};

/// Heartbeat states read the same on both sides.
extern const Vocabulary kHeartbeatStatusTexts;

/// Every machine field: the interface's member, the service's attribute or relationship, and
/// which records carry it. Date-times are written again in UTC with "+00:00". The create
/// document (document_of()) carries the given attributes and the license relationship, the update
/// document the given attributes only: no id, no relationships.
struct MachineFields {
    static constexpr ResourceShape shape{
        .collection = "machines",
        .log_target = "quorlan_lib::api::handlers::machine",
        .noun = "machine",
        .names = {"MachineDocument", "MachineListDocument", "Machine", "MachineAttributes",
                  "MachineRelationships"},
        .attributes = ResourceShape::Member::Required,
        .relationships = ResourceShape::Member::Required};
    static constexpr auto list = [] {
        using R = MachineResponse;
        using C = CreateMachineRequestDto;
        using S = MachineSettings;
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("fingerprint", "fingerprint")
                .in_result(&R::fingerprint)
                .in_create(&C::fingerprint),
            attribute("name", "name").in_result(&R::name).in_inputs(&S::name),
            attribute("platform", "platform").in_result(&R::platform).in_inputs(&S::platform),
            attribute("hostname", "hostname").in_result(&R::hostname).in_inputs(&S::hostname),
            attribute("ip", "ip").in_result(&R::ip).in_inputs(&S::ip),
            attribute("cores", "cores").in_result(&R::cores).in_inputs(&S::cores),
            attribute("metadata", "metadata").in_result(&R::metadata).in_inputs(&S::metadata),
            attribute("require_heartbeat", "requireHeartbeat").in_result(&R::require_heartbeat),
            attribute("heartbeat_status", "heartbeatStatus")
                .in_result(&R::heartbeat_status)
                .known(&kHeartbeatStatusTexts),
            attribute("heartbeat_duration", "heartbeatDuration").in_result(&R::heartbeat_duration),
            attribute("created", "created").in_result(&R::created).read(ReadAs::UtcDatetime),
            attribute("updated", "updated").in_result(&R::updated).read(ReadAs::UtcDatetime),
            relationship("license_id", "license", "licenses")
                .in_result(&MachineRecord::license_id)
                .in_create(&C::license_id));
    }();
};

struct MachineListFields;

struct MachineListFiltersDto : DescribedList<MachineListFiltersDto, MachineListFields> {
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
};

/// The list query: the text filters, one "metadata[key]" pair per entry (its value as compact
/// JSON), then "page[cursor]", "page[number]", "page[size]" and "limit"; nothing when no member
/// is set.
struct MachineListFields {
    static constexpr PagingOrder order = PagingOrder::LimitLast;
    static constexpr Unasked unasked = Unasked::NoQueryWhenEmpty;
    static constexpr auto list = [] {
        using R = MachineListFiltersDto;
        return std::tuple_cat(
            size_first_paging_members<R>(),
            std::make_tuple(
                filter("license", "license", &R::license), filter("user", "user", &R::user),
                filter("platform", "platform", &R::platform), filter("name", "name", &R::name),
                filter("fingerprint", "fingerprint", &R::fingerprint), filter("ip", "ip", &R::ip),
                filter("hostname", "hostname", &R::hostname),
                filter("product", "product", &R::product), filter("owner", "owner", &R::owner),
                filter("group", "group", &R::group), filter("metadata", "metadata", &R::metadata),
                paging_member("cursor", &R::cursor)));
    }();
};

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

/// The machine-create document of an activation, which never carries metadata.
json machine_create_document(const ActivateMachineRequest& request);

/// Thread: any. Reading {"data": resource} and {"data": [resources]}; a heartbeat status outside
/// the host's table is kept as sent and logged at Warn. Attributes the record does not carry
/// are not read at all.
extern const DocumentReader<MachineRecord> kMachineDocuments;

}  // namespace api::records
