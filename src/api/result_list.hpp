#pragma once
// A list procedure's result: the records that read, in the service's order, and how many of the
// answer's records did not read and were left out. It travels as the list itself, with the count
// beside it in the response only when some were left out; the type map describes it as the list.
// Thread: any; a value is not shared.

#include <cstddef>
#include <type_traits>
#include <vector>

namespace api {

template <class T>
struct ListResult {
    using value_type = T;

    std::vector<T> records;
    std::size_t unread = 0;
};

template <class T>
struct IsListResult : std::false_type {};
template <class T>
struct IsListResult<ListResult<T>> : std::true_type {};

}  // namespace api
