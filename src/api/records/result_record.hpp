#pragma once
// Result records travel as JSON objects holding every member, null for no value, with members in
// byte order of their names (nlohmann's object type sorts them). A record opts in by naming its
// members once in fields(), as request records do, and by declaring is_result.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>

#include "api/decode.hpp"

namespace api::records {

template <class T>
concept ResultRecord = DecodableRecord<T> && T::is_result;

template <class Member>
nlohmann::json encode_member(const Member& member) {
    if constexpr (IsOptional<Member>::value) {
        if (!member) return nullptr;
        return nlohmann::json(*member);
    } else {
        return nlohmann::json(member);
    }
}

template <ResultRecord T>
void to_json(nlohmann::json& out, const T& record) {
    out = nlohmann::json::object();
    std::apply(
        [&](const auto&... f) {
            ((out[std::string(f.name)] = encode_member(record.*(f.member))), ...);
        },
        T::fields());
}

}  // namespace api::records
