#pragma once
// Result records write every member; a member with no value is written as null, never left out.

#include <nlohmann/json.hpp>
#include <optional>

namespace api::records {

template <class T>
nlohmann::json or_null(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace api::records
