#pragma once
// Result records travel as JSON objects holding every member, null for no value, with members in
// byte order of their names (nlohmann's object type sorts them). A record opts in by naming its
// members once in fields(), as request records do, and by declaring is_result.

#include <nlohmann/json.hpp>

#include "api/json.hpp"
#include "api/records/encode.hpp"
#include "json/decode.hpp"

namespace api::records {

template <class T>
concept ResultRecord = jsonio::DecodableRecord<T> && T::is_result;

template <ResultRecord T>
void to_json(nlohmann::json& out, const T& record) {
    out = encode_record(record);
}

}  // namespace api::records
