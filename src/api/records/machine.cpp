#include "api/records/machine.hpp"

#include <array>

#include "api/records/encode.hpp"
#include "api/records/paging.hpp"
#include "api/vocabulary.hpp"
#include "keygen/document.hpp"

namespace api::records {
namespace {

constexpr std::string_view kLogTarget = "quorlan_lib::api::handlers::machine";
constexpr std::string_view kCollection = "machines";

constexpr auto kHeartbeatStatuses =
    same_on_both_sides({"ALIVE", "DEAD", "NOT_STARTED", "RESURRECTED"});

// The descriptive attributes are those an update may change.
json attributes_json(const UpdateMachineRequestDto& a) {
    json out = json::object();
    set_if_given(out, "name", a.name);
    set_if_given(out, "platform", a.platform);
    set_if_given(out, "hostname", a.hostname);
    set_if_given(out, "ip", a.ip);
    set_if_given(out, "cores", a.cores);
    set_if_given(out, "metadata", a.metadata);
    return out;
}

json create_document(const std::string& fingerprint, const std::string& license_id,
                     const UpdateMachineRequestDto& given) {
    json attributes = attributes_json(given);
    attributes["fingerprint"] = fingerprint;
    return keygen::resource_document(kCollection, std::move(attributes),
                                     json{{"license", keygen::linkage("licenses", license_id)}});
}

tl::expected<MachineRecord, keygen::ClientError> read_machine_data(const JsonValue& value) {
    MachineRecord r;
    RecordReader data = RecordReader::resource(value, "Machine", kLogTarget, r.id);
    RecordReader a = data.record("attributes", "MachineAttributes");
    r.fingerprint = a.text("fingerprint");
    r.name = a.optional_text("name");
    r.platform = a.optional_text("platform");
    r.hostname = a.optional_text("hostname");
    r.ip = a.optional_text("ip");
    r.cores = a.optional_int32("cores");
    r.metadata = a.optional_object("metadata");
    r.require_heartbeat = a.flag("requireHeartbeat");
    r.heartbeat_status =
        a.vocabulary("heartbeatStatus", kHeartbeatStatuses, "machine heartbeat status");
    r.heartbeat_duration = a.optional_int32("heartbeatDuration");
    r.created = a.datetime("created");
    r.updated = a.datetime("updated");
    r.license_id = data.record("relationships", "MachineRelationships").relationship_id("license");
    if (auto done = data.finish(); !done) return tl::unexpected(std::move(done.error()));
    return r;
}

}  // namespace

const DocumentReader<MachineRecord> kMachineDocuments{"MachineDocument", "MachineListDocument",
                                                      read_machine_data};

MachineResponse MachineResponse::from_record(MachineRecord r) {
    MachineResponse out;
    out.created = format_rfc3339(r.created, OffsetForm::NumericUtc);
    out.updated = format_rfc3339(r.updated, OffsetForm::NumericUtc);
    out.id = std::move(r.id);
    out.fingerprint = std::move(r.fingerprint);
    out.heartbeat_status = std::move(r.heartbeat_status);
    out.name = std::move(r.name);
    out.platform = std::move(r.platform);
    out.hostname = std::move(r.hostname);
    out.ip = std::move(r.ip);
    out.cores = r.cores;
    out.heartbeat_duration = r.heartbeat_duration;
    out.metadata = std::move(r.metadata);
    out.require_heartbeat = r.require_heartbeat;
    return out;
}

std::optional<keygen::QueryPairs> machine_filter_pairs(
    const std::optional<MachineListFiltersDto>& filters) {
    if (!filters) return std::nullopt;
    keygen::QueryPairs pairs;
    append_given(pairs, "license", filters->license);
    append_given(pairs, "user", filters->user);
    append_given(pairs, "platform", filters->platform);
    append_given(pairs, "name", filters->name);
    append_given(pairs, "fingerprint", filters->fingerprint);
    append_given(pairs, "ip", filters->ip);
    append_given(pairs, "hostname", filters->hostname);
    append_given(pairs, "product", filters->product);
    append_given(pairs, "owner", filters->owner);
    append_given(pairs, "group", filters->group);
    if (filters->metadata) {
        for (const auto& [key, value] : filters->metadata->items()) {
            pairs.emplace_back("metadata[" + key + "]", value.dump());
        }
    }
    auto query = list_query(paging_of(*filters), PagingOrder::LimitLast, std::move(pairs));
    if (query.empty()) return std::nullopt;
    return query;
}

json machine_create_document(const CreateMachineRequestDto& r) {
    return create_document(r.fingerprint, r.license_id,
                           {r.name, r.platform, r.hostname, r.ip, r.cores, r.metadata});
}

json machine_create_document(const ActivateMachineRequest& r) {
    return create_document(r.fingerprint, r.license_id,
                           {r.name, r.platform, r.hostname, r.ip, r.cores, std::nullopt});
}

json machine_update_document(const UpdateMachineRequestDto& r) {
    return keygen::resource_document(kCollection, attributes_json(r));
}

}  // namespace api::records
