#pragma once
// The JSON library's own tree of a result record: every member under its name, null for no value,
// the library sorting the names. The result writer (api/result_text.hpp) must write exactly what
// the library writes of this tree; tests hold it to that, and a benchmark weighs the two.
// Header-only, so benchmarks use it too.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "api/records/result_record.hpp"

namespace test_support {

template <class T>
nlohmann::json library_tree(const T& value);

namespace detail {
template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<std::vector<T>> : std::bool_constant<api::records::ResultRecord<T>> {};
}  // namespace detail

template <class T>
nlohmann::json library_tree(const T& value) {
    if constexpr (api::records::ResultRecord<T>) {
        nlohmann::json out = nlohmann::json::object();
        std::apply(
            [&](const auto&... f) {
                ((out[std::string(f.name)] = library_tree(value.*(f.member))), ...);
            },
            T::fields());
        return out;
    } else if constexpr (jsonio::IsOptional<T>::value) {
        return value ? library_tree(*value) : nlohmann::json(nullptr);
    } else if constexpr (detail::IsRecordList<T>::value) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& element : value) out.push_back(library_tree(element));
        return out;
    } else {
        return nlohmann::json(value);
    }
}

}  // namespace test_support
