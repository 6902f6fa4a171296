#pragma once
// Result records travel as JSON objects holding every member, null for no value, with members in
// byte order of their names. A record opts in by naming its members once in fields(), as request
// records do, and by declaring is_result; api/result_text.hpp writes it.

#include "json/decode.hpp"

namespace api::records {

template <class T>
concept ResultRecord = jsonio::DecodableRecord<T> && T::is_result;

}  // namespace api::records
