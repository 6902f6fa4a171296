#pragma once
// The JSON library's value type, as the api layer names it (jsonio::json).

#include <nlohmann/json.hpp>

namespace api {

using json = nlohmann::json;

}  // namespace api
