#pragma once
// Writes a result record from its member list: every member is written, an unset optional as
// null, so a result never leaves a member out. nlohmann's object orders members by name.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "api/json.hpp"
#include "json/decode.hpp"

namespace api::records {

namespace detail {
template <class T>
nlohmann::json encode_member(const T& value) {
    if constexpr (jsonio::IsOptional<T>::value) {
        if (!value) return nullptr;
        return nlohmann::json(*value);
    } else {
        return nlohmann::json(value);
    }
}
}  // namespace detail

template <jsonio::DecodableRecord T>
nlohmann::json encode_record(const T& record) {
    nlohmann::json out = nlohmann::json::object();
    std::apply(
        [&](const auto&... f) {
            ((out[std::string(f.name)] = detail::encode_member(record.*(f.member))), ...);
        },
        T::fields());
    return out;
}

}  // namespace api::records
