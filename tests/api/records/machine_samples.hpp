/*
 * Supplies machine resources and the results expected from them, full and bare, with ids as
 * parameters so that a test can build several distinct machines. Resource and result functions are
 * used in pairs and must be called with the same id and, for the bare pair, the same status. Their
 * default arguments agree for that reason.
 */
#pragma once
// Service machine resources and the results the page receives for them.

#include <nlohmann/json.hpp>
#include <string>

namespace test_support {

/// Every attribute the record reads, plus attributes it must not look at (64-bit sizes).
inline nlohmann::json full_machine_resource(const std::string& id = "mach-1",
                                            const std::string& license = "lic-1") {
    // The created time has a +02:00 offset, so 05:04:05 has to come out as 03:04:05 in UTC. The
    // metadata keys are written out of order at both levels. The memory and disk sizes do not fit
    // in 32 bits, and lastHeartbeat is a number, not a date.
    nlohmann::json resource = nlohmann::json::parse(R"({
      "type": "machines",
      "attributes": {
        "fingerprint": "fp-1", "name": "Build box", "platform": "linux", "hostname": "build-01",
        "ip": "10.0.0.5", "cores": 16, "metadata": {"b": 1, "a": {"d": 1, "c": 2}},
        "requireHeartbeat": true, "heartbeatStatus": "ALIVE", "heartbeatDuration": 600,
        "created": "2024-01-02T05:04:05+02:00", "updated": "2024-01-02T03:04:05.120Z",
        "memory": 68719476736, "disk": 1099511627776, "lastHeartbeat": 1.5
      },
      "relationships": {
        "product": {"data": {"type": "products", "id": "prod-1"}},
        "components": {"links": {"related": "/x"}}
      }
    })");
    // The id and the license link are set after parsing, because the raw literal cannot take in
    // the parameters.
    resource["id"] = id;
    // Indexing adds license beside the product and components entries already there. The expected
    // result has no license member, so full_machine_result takes only the id.
    resource["relationships"]["license"] = {{"data", {{"type", "licenses"}, {"id", license}}}};
    return resource;
}

inline nlohmann::json full_machine_result(const std::string& id = "mach-1") {
    // Metadata keeps its content, but its keys appear sorted. The fraction .120 survives with
    // three digits, while created had none and gets none.
    nlohmann::json result = nlohmann::json::parse(R"({
      "cores": 16, "created": "2024-01-02T03:04:05+00:00", "fingerprint": "fp-1",
      "heartbeat_duration": 600, "heartbeat_status": "ALIVE", "hostname": "build-01",
      "ip": "10.0.0.5", "metadata": {"a": {"c": 2, "d": 1}, "b": 1}, "name": "Build box",
      "platform": "linux", "require_heartbeat": true,
      "updated": "2024-01-02T03:04:05.120+00:00"
    })");
    result["id"] = id;
    return result;
}

/// Only the members a machine resource must carry.
inline nlohmann::json bare_machine_resource(const std::string& id,
                                            const std::string& status = "NOT_STARTED") {
    // The fingerprint is derived from the id, m-1 giving fp-m-1, so machines with different ids
    // also differ there. The relationships object is empty but must be present, or the machine
    // does not read.
    return {{"id", id},
            {"type", "machines"},
            {"attributes",
             {{"fingerprint", "fp-" + id},
              {"requireHeartbeat", false},
              {"heartbeatStatus", status},
              {"created", "2024-01-02T03:04:05.000Z"},
              {"updated", "2024-01-02T03:04:05.000001Z"}}},
            {"relationships", nlohmann::json::object()}};
}

inline nlohmann::json bare_machine_result(const std::string& id,
                                          const std::string& status = "NOT_STARTED") {
    // Optional members are listed as null, not left out. The created fraction .000 disappears,
    // while .000001 in updated keeps all six digits.
    return {{"cores", nullptr},
            {"created", "2024-01-02T03:04:05+00:00"},
            {"fingerprint", "fp-" + id},
            {"heartbeat_duration", nullptr},
            {"heartbeat_status", status},
            {"hostname", nullptr},
            {"id", id},
            {"ip", nullptr},
            {"metadata", nullptr},
            {"name", nullptr},
            {"platform", nullptr},
            {"require_heartbeat", false},
            {"updated", "2024-01-02T03:04:05.000001+00:00"}};
}

}  // namespace test_support
