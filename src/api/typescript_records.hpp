#pragma once
// The router's type map written as TypeScript, so that the interface's records follow the host's
// own description of each procedure's input and result and a member is described once
// (write-record-types, tools/write_record_types.cpp, writes ui/src/api/records.ts from it).
// Thread: any; a pure function.

#include <map>
#include <string>
#include <tl/expected.hpp>

#include "json/decode.hpp"

namespace api {

/// A TypeScript module: one `export interface` per record, in name order, each member as the
/// record declares it. A result's member is always there, null for no value; an input's nullable
/// member may also be left out. Integers of every width are `number`, an object member is
/// `JsonObject` and any other JSON value `JsonValue` (both from ./common). Fails, naming the
/// record and the member, on a kind it has no TypeScript for, or a record the map does not hold.
tl::expected<std::string, std::string> typescript_records(
    const std::map<std::string, jsonio::TypeDescription>& types);

}  // namespace api
