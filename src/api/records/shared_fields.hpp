#pragma once
// Request records of one resource often share members through a base; decode_record needs each
// member pointer typed with the record itself.

#include <string_view>

#include "api/json.hpp"
#include "json/decode.hpp"

namespace api::records {

/// field() for a member that Record inherits from Owner.
template <class Record, class Member, class Owner>
constexpr jsonio::Field<Record, Member> inherited_field(std::string_view name,
                                                        Member Owner::*member) {
    return {name, static_cast<Member Record::*>(member)};
}

}  // namespace api::records
