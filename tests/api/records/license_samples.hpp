/*
 * Supplies license resources in the service's form together with the results they should read to,
 * in a full and a bare variant. Each function returns a fresh value, so a test can alter its copy
 * without touching another's. A resource and its result must be changed together.
 */
#pragma once
// Service license resources and the results the page receives for them.

#include <nlohmann/json.hpp>

namespace test_support {

/// A full resource: every attribute the record reads, plus members it must not look at.
inline nlohmann::json full_license_resource() {
    // The unread members hold values that would fail if they were parsed, such as a created that
    // is no date and a machines linkage of 7. The expiry carries a +01:00 offset so that
    // conversion to UTC is exercised.
    return nlohmann::json::parse(R"({
      "id": "lic-1", "type": "licenses",
      "attributes": {
        "key": "KEY-1", "name": "Studio seat", "expiry": "2026-01-01T01:00:00.250+01:00",
        "status": "ACTIVE", "uses": 3, "maxMachines": 5, "maxCores": null, "maxUses": 10,
        "maxProcesses": 2, "maxUsers": 1, "protected": false, "suspended": false,
        "permissions": ["license.read"], "metadata": {"tier": 2, "env": "prod"},
        "created": "not a date", "floating": [1, 2]
      },
      "relationships": {
        "account": {"data": {"type": "accounts", "id": "acc-1"}},
        "product": {"data": {"type": "products", "id": "prod-1"}},
        "policy": {"data": {"type": "policies", "id": "pol-1"}},
        "group": {"data": null},
        "owner": {"data": {"type": "users", "id": "usr-1"}},
        "machines": {"links": {"related": "/v1/licenses/lic-1/machines"}, "data": 7}
      },
      "links": {"self": "/v1/licenses/lic-1"}
    })");
}

inline nlohmann::json full_license_result() {
    // The expiry 01:00:00.250+01:00 less one hour gives 00:00:00.250+00:00. The policy's id
    // appears under policy, without the _id ending the other relationships have.
    return nlohmann::json::parse(R"({
      "account_id": "acc-1", "expiry": "2026-01-01T00:00:00.250+00:00", "group_id": null,
      "id": "lic-1", "key": "KEY-1", "max_cores": null, "max_machines": 5, "max_processes": 2,
      "max_users": 1, "max_uses": 10, "metadata": {"env": "prod", "tier": 2},
      "name": "Studio seat", "owner_id": "usr-1", "permissions": ["license.read"],
      "policy": "pol-1", "product_id": "prod-1", "protected": false, "status": "ACTIVE",
      "suspended": false, "uses": 3
    })");
}

/// A resource with nothing but its id and type.
inline nlohmann::json bare_license_resource(const std::string& id) {
    // The attributes object is empty but present, because a license without it is an error.
    return {{"id", id}, {"type", "licenses"}, {"attributes", nlohmann::json::object()}};
}

inline nlohmann::json bare_license_result(const std::string& id) {
    nlohmann::json out = nlohmann::json::object();
    // Unset members appear as null instead of being left out, so a member added to the result has
    // to be added to this list as well.
    for (const char* name :
         {"account_id", "expiry", "group_id", "key", "max_cores", "max_machines", "max_processes",
          "max_users", "max_uses", "metadata", "name", "owner_id", "permissions", "policy",
          "product_id", "protected", "status", "suspended", "uses"}) {
        out[name] = nullptr;
    }
    out["id"] = id;
    return out;
}

}  // namespace test_support
