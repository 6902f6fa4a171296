// Machines of the fake licensing service: the collection with the activation rules of the
// service (a known license, a fingerprint unique within it, the license's machine limit) and the
// heartbeat reset. Seeded with machines carrying 64-bit memory and disk sizes, one of them in a
// heartbeat status the client's table does not list.

#include "fake_keygen/fake_keygen.hpp"
#include "fake_keygen/resources.hpp"

namespace fake_keygen {
namespace {

// Gives the id of the linked license, or none when any level of the link is missing or has the
// wrong type. activate uses it both on the new machine, whose link comes from the client, and on
// the stored ones it is compared with.
std::optional<std::string> license_of(const Record& machine) {
    auto relationship = machine.relationships.find("license");
    if (relationship == machine.relationships.end() || !relationship->is_object())
        return std::nullopt;
    auto data = relationship->find("data");
    if (data == relationship->end() || !data->is_object() || !data->contains("id") ||
        !(*data)["id"].is_string())
        return std::nullopt;
    return (*data)["id"].get<std::string>();
}

// What the service fills in when an activation leaves an attribute out.
const json kMachineDefaults = {
    {"name", nullptr},  {"platform", nullptr},      {"hostname", nullptr},        {"ip", nullptr},
    {"cores", nullptr}, {"lastHeartbeat", nullptr}, {"metadata", json::object()},
};

// The attributes an update may change; an activation also gives the fingerprint.
const std::vector<std::string> kMachineAttributes = {"name", "platform", "hostname",
                                                     "ip",   "cores",    "metadata"};

/// The service's defaults of a machine activated on the license.
void complete_machine(const Record& license, Record& machine) {
    // Attributes are reached through a reference, so everything below edits the caller's machine
    // directly.
    json& a = machine.attributes;
    // Written afresh rather than kept: the link then has the type and the id of the license that
    // was found, and nothing else a client may have put there.
    machine.relationships["license"] = {{"data", {{"type", "licenses"}, {"id", license.id}}}};
    // The product is inherited from the license, which took it from its policy. A license without
    // one leaves the machine without one too.
    if (auto product = license.relationships.find("product");
        product != license.relationships.end()) {
        machine.relationships["product"] = *product;
    }
    for (const auto& [attribute, value] : kMachineDefaults.items()) {
        if (!a.contains(attribute)) a[attribute] = value;
    }
    // These three are set whatever the machine held before, unlike the defaults above. A caller
    // that wants another heartbeat status must set it after this call, as the seeds do.
    a["requireHeartbeat"] = false;
    a["heartbeatStatus"] = "NOT_STARTED";
    a["heartbeatDuration"] = 600;
}

// Runs the activation checks in a fixed order: fingerprint present, license known, fingerprint
// free, limit not reached. The first failure decides the reply and leaves the machine unchanged.
// On success the machine is completed but not stored.
std::optional<Reply> activate(FakeKeygen& fake, Record& machine) {
    json& a = machine.attributes;
    // contains guards the lookups after it, because [] on a json object that is not const would
    // add a missing key with a null value.
    if (!a.contains("fingerprint") || !a["fingerprint"].is_string() ||
        a["fingerprint"].get<std::string>().empty()) {
        return invalid_attribute("fingerprint", "FINGERPRINT_BLANK", "can't be blank");
    }
    auto license_id = license_of(machine);
    auto license = license_id ? fake.store().find("licenses", *license_id) : std::nullopt;
    if (!license) {
        return error_reply(422, "Unprocessable resource", "must exist", "LICENSE_BLANK",
                           "/data/relationships/license");
    }
    // One pass counts the license's machines and looks for the fingerprint. A repeated fingerprint
    // returns from inside the loop, so it is reported as taken even when the license is also full.
    std::size_t count = 0;
    for (const auto& other : fake.store().all("machines")) {
        // Machines of other licenses are skipped, so the same fingerprint may be active on two
        // licenses at once.
        if (license_of(other) != license_id) continue;
        ++count;
        if (other.attributes.value("fingerprint", json()) == a["fingerprint"]) {
            return invalid_attribute("fingerprint", "FINGERPRINT_TAKEN", "has already been taken");
        }
    }
    const json& limit = license->attributes.value("maxMachines", json());
    // count does not include the new machine, hence >=. With a limit of 3, a count of 2 lets the
    // third machine in and a count of 3 refuses the fourth. A null limit is not an integer and
    // means no limit.
    if (limit.is_number_integer() && count >= limit.get<std::size_t>()) {
        return error_reply(
            422, "Unprocessable resource",
            "machine count has exceeded maximum allowed for license (" + limit.dump() + ")",
            "MACHINE_LIMIT_EXCEEDED", "/data/relationships/license");
    }
    complete_machine(*license, machine);
    return std::nullopt;
}

// Runs after the licenses are seeded: the named machines belong to lic-studio and the bulk ones to
// lic-legacy. Records go straight to the store, so they can carry memory and disk, which the
// create rules do not list.
void seed_machines(FakeKeygen& fake) {
    auto seed = [&fake](std::string id, json attributes) {
        Record machine;
        machine.id = std::move(id);
        machine.type = "machines";
        machine.attributes = std::move(attributes);
        machine.relationships = {
            {"license", {{"data", {{"type", "licenses"}, {"id", "lic-studio"}}}}}};
        // Must be read before activate, which resets the status to NOT_STARTED; it is put back
        // once the machine has been accepted.
        std::string status = machine.attributes.value("heartbeatStatus", "NOT_STARTED");
        // An empty result means accepted. A refused seed is dropped without a message, so a new
        // one needs its own fingerprint and room on lic-studio, whose limit is 3 with two machines
        // seeded here.
        if (!activate(fake, machine)) {
            machine.attributes["heartbeatStatus"] = status;
            machine.attributes["requireHeartbeat"] = true;
            fake.store().insert(std::move(machine));
        }
    };
    seed("mach-build", {{"fingerprint", "fp-build-01"},
                        {"name", "Build box"},
                        {"platform", "linux"},
                        {"hostname", "build-01"},
                        {"cores", 16},
                        {"memory", 68719476736LL},
                        {"disk", 1099511627776LL},
                        {"heartbeatStatus", "ALIVE"}});
    // A heartbeat status the client's table does not list: it must still be listed.
    seed("mach-render", {{"fingerprint", "fp-render-02"},
                         {"name", "Render node"},
                         {"platform", "linux"},
                         {"memory", 137438953472LL},
                         {"heartbeatStatus", "DECOMMISSIONED"}});
    // An account of real size, when asked for: inserted as activated, without a check per
    // machine of every other one.
    const auto license = fake.store().find("licenses", "lic-legacy");
    // Skipping activate keeps the start quick: it reads all stored machines each time, so 1000
    // machines would take about 500,000 comparisons. Its rules still hold, since the numbered
    // fingerprints differ and lic-legacy has no machine limit. Without that license the loop does
    // not run.
    for (std::size_t i = 1; license && i <= fake.options().machines; ++i) {
        const std::string n = std::to_string(i);
        Record machine{.id = "",
                       .type = "machines",
                       .attributes = {{"fingerprint", "fp-seeded-" + n}, {"name", "Machine " + n}}};
        complete_machine(*license, machine);
        fake.store().insert(std::move(machine));
    }
}

}  // namespace

void install_machines(FakeKeygen& fake) {
    FakeKeygen* service = &fake;
    CollectionSpec spec;
    spec.type = "machines";
    spec.singular = "machine";
    // user and owner both look at the owner relationship. The product link is the one
    // complete_machine copies from the license.
    spec.filters = {{"license", relationship_is("license")},
                    {"product", relationship_is("product")},
                    {"user", relationship_is("owner")},
                    {"owner", relationship_is("owner")},
                    {"group", relationship_is("group")},
                    {"platform", attribute_is("platform")},
                    {"name", attribute_is("name")},
                    {"fingerprint", attribute_is("fingerprint")},
                    {"ip", attribute_is("ip")},
                    {"hostname", attribute_is("hostname")}};
    std::vector<std::string> given = kMachineAttributes;
    // The fingerprint is added to a copy, so it is accepted on create while the shared list, used
    // for updates, stays without it. A machine cannot change its fingerprint later.
    given.insert(given.begin(), "fingerprint");
    spec.create_rules = DocumentRules{.attributes = given,
                                      .relationships = {"license", "owner", "group"},
                                      .required_attributes = {"fingerprint"},
                                      .required_relationships = {"license"}};
    spec.update_rules = DocumentRules{.attributes = kMachineAttributes};
    spec.on_create = [service](Record& machine) { return activate(*service, machine); };
    install_collection(fake, std::move(spec));

    // One handler serves both routes registered below. It clears the status and the last heartbeat
    // and leaves requireHeartbeat and heartbeatDuration as they are.
    RouteHandler reset = [service](const Call& call) {
        auto machine = service->store().find("machines", call.param("id"));
        if (!machine) return not_found("machine", call.param("id"));
        machine->attributes["heartbeatStatus"] = "NOT_STARTED";
        machine->attributes["lastHeartbeat"] = nullptr;
        // machine is a copy, so the reset takes effect only with this call; the answer is then
        // built from the stored record.
        service->store().replace(*machine);
        Reply reply;
        reply.body = {
            {"data", resource_json(*service, *service->store().find("machines", machine->id))}};
        return reply;
    };
    // The service knows the action under both names.
    fake.route("POST", "machines/:id/actions/reset", reset);
    fake.route("POST", "machines/:id/actions/reset-heartbeat", reset);
    // Comes last and looks up licenses, so install_licenses must have run on this service before.
    seed_machines(fake);
}

}  // namespace fake_keygen
