/*
 * Defines the machine heartbeat words and the machine document reader, and builds the create
 * document of an activation by copying it into the ordinary create record, so both follow one
 * field table.
 */
#include "api/records/machine.hpp"

#include <array>

#include "api/vocabulary.hpp"

namespace api::records {
namespace {

constexpr auto kHeartbeatStatuses =
    same_on_both_sides({"ALIVE", "DEAD", "NOT_STARTED", "RESURRECTED"});

}  // namespace

const Vocabulary kHeartbeatStatusTexts{"machine heartbeat status", kHeartbeatStatuses};

const DocumentReader<MachineRecord> kMachineDocuments = documents_of<MachineRecord>();

json machine_create_document(const ActivateMachineRequest& r) {
    // Metadata stays unset, which keeps it out of the document.
    CreateMachineRequestDto create;
    create.fingerprint = r.fingerprint;
    create.name = r.name;
    create.platform = r.platform;
    create.hostname = r.hostname;
    create.ip = r.ip;
    create.cores = r.cores;
    create.license_id = r.license_id;
    return document_of(create);
}

}  // namespace api::records
