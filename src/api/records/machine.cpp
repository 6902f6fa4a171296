#include "api/records/machine.hpp"

#include <array>

#include "api/records/paging.hpp"
#include "api/vocabulary.hpp"

namespace api::records {
namespace {

constexpr auto kHeartbeatStatuses =
    same_on_both_sides({"ALIVE", "DEAD", "NOT_STARTED", "RESURRECTED"});

constexpr ResourceShape kShape{.collection = "machines",
                               .log_target = "quorlan_lib::api::handlers::machine",
                               .data_name = "Machine",
                               .attributes_name = "MachineAttributes",
                               .relationships_name = "MachineRelationships",
                               .attributes = ResourceShape::Member::Required,
                               .relationships = ResourceShape::Member::Required};

}  // namespace

const Vocabulary kHeartbeatStatusTexts{"machine heartbeat status", kHeartbeatStatuses};

const DocumentReader<MachineRecord> kMachineDocuments{
    "MachineDocument", "MachineListDocument",
    &read_described<MachineRecord, kShape, MachineFields::list>};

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
    return resource_document_of<Slot::Create>(r, kShape, MachineFields::list);
}

json machine_create_document(const ActivateMachineRequest& r) {
    CreateMachineRequestDto create;
    create.fingerprint = r.fingerprint;
    create.name = r.name;
    create.platform = r.platform;
    create.hostname = r.hostname;
    create.ip = r.ip;
    create.cores = r.cores;
    create.license_id = r.license_id;
    return machine_create_document(create);
}

json machine_update_document(const UpdateMachineRequestDto& r) {
    return resource_document_of<Slot::Update>(r, kShape, MachineFields::list);
}

}  // namespace api::records
