#pragma once
// A record's array form built from its own member list, so that a case stays right when the
// record gains a member.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "json/decode.hpp"

namespace test_support {

/// The place of the named member in Record's array form.
template <jsonio::DecodableRecord Record>
std::size_t member_index(std::string_view name) {
    std::size_t index = 0;
    std::size_t found = jsonio::member_count<Record>();
    std::apply([&](const auto&... f) { ((f.name == name ? found = index++ : index++), ...); },
               Record::fields());
    EXPECT_LT(found, jsonio::member_count<Record>()) << Record::type_name << " has no " << name;
    return found;
}

/// Record's array form: null for every member but those given.
template <jsonio::DecodableRecord Record>
nlohmann::json positional(
    std::initializer_list<std::pair<std::string_view, nlohmann::json>> members = {}) {
    nlohmann::json out(std::vector<nlohmann::json>(jsonio::member_count<Record>(), nullptr));
    for (const auto& [name, value] : members) {
        const std::size_t index = member_index<Record>(name);
        if (index < out.size()) out[index] = value;
    }
    return out;
}

}  // namespace test_support
