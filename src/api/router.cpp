/*
 * Keeps one ordered map of procedures per kind, so a query and a mutation may share a key while
 * two queries may not. Direct registration and merging both end in add_procedure, which checks the
 * full key, and lookup picks its map through the same switch. Record descriptions sit apart, in
 * one map by type name shared by all kinds.
 */
#include "api/router.hpp"

#include "platform/fatal.hpp"

namespace api {
namespace {

bool refused_key(std::string_view key) {
    return key.empty() || key == "ws" || key.starts_with("rpc.") || key.starts_with("rspc.");
}

}  // namespace

std::string_view kind_name(RpcProcedureKind kind) {
    switch (kind) {
        case RpcProcedureKind::Query:
            return "query";
        case RpcProcedureKind::Mutation:
            return "mutation";
        case RpcProcedureKind::Subscription:
            return "subscription";
    }
    // Reached only by a value outside the enumerators.
    return "query";
}

std::map<std::string, RpcProcedure>& RpcRouter::procedures_of(RpcProcedureKind kind) {
    switch (kind) {
        case RpcProcedureKind::Query:
            return m_queries;
        case RpcProcedureKind::Mutation:
            return m_mutations;
        case RpcProcedureKind::Subscription:
            return m_subscriptions;
    }
    return m_queries;
}

const std::map<std::string, RpcProcedure>& RpcRouter::procedures(RpcProcedureKind kind) const {
    // The cast lets const readers reuse the switch; procedures_of modifies nothing, and the map
    // leaves as const again.
    return const_cast<RpcRouter*>(this)->procedures_of(kind);
}

void RpcRouter::add_procedure(RpcProcedureKind kind, std::string key, ProcedureResolver resolver,
                              ProcedureDescription description) {
    if (refused_key(key)) {
        fatal_error("error creating " + std::string(kind_name(kind)) + " operation with name '" +
                    key + "': this name is not allowed");
    }
    auto& map = procedures_of(kind);
    // Checked first because emplace would silently keep the old entry and drop the new one.
    if (map.contains(key)) {
        fatal_error(std::string(kind_name(kind)) + " already has resolver with name '" + key + "'");
    }
    map.emplace(std::move(key), RpcProcedure{std::move(resolver), std::move(description)});
}

void RpcRouter::merge(std::string_view prefix, RpcRouter module) {
    if (prefix.starts_with("rpc.") || prefix.starts_with("rspc.")) {
        fatal_error("merging a router with prefix '" + std::string(prefix) + "' is not allowed");
    }
    for (auto kind :
         {RpcProcedureKind::Query, RpcProcedureKind::Mutation, RpcProcedureKind::Subscription}) {
        auto& source = module.procedures_of(kind);
        for (auto& [name, procedure] : source) {
            // The joined key is checked again: prefix "rp" passes above, but with name "c.x" it
            // gives "rpc.x", which is refused.
            add_procedure(kind, std::string(prefix) + name, std::move(procedure.resolver),
                          std::move(procedure.description));
        }
    }
    for (auto& [name, type] : module.m_types) {
        auto known = m_types.find(name);
        // Joined before the overwrite below: known true and incoming false stays true, while the
        // module's other fields replace the known ones.
        if (known != m_types.end()) type.result = type.result || known->second.result;
        m_types.insert_or_assign(name, std::move(type));
    }
}

const RpcProcedure* RpcRouter::find(RpcProcedureKind kind, std::string_view key) const {
    const auto& map = procedures(kind);
    // The map's default comparison takes only std::string, hence the copy.
    auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

void RpcRouter::add_type(jsonio::TypeDescription description) {
    // Passed as a copy, so description.result is still readable below; on a repeat the first
    // description stays.
    auto [entry, added] = m_types.try_emplace(description.name, description);
    if (!added) entry->second.result = entry->second.result || description.result;
}

}  // namespace api
