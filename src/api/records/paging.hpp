#pragma once
// The one owner of how a list asks the service for a page: the paging members every list input
// carries, where each module writes their query pairs, and the service's paging rule; with the
// one helper the list queries share for their text filters.
// Thread: any; pure functions.

#include <cstdint>
#include <optional>
#include <string>

#include "keygen/client.hpp"

namespace api::records {

/// Each module writes its paging pairs in an order of its own; the requests it sends are fixed.
enum class PagingOrder {
    /// "limit", "page[size]", "page[number]", "page[cursor]", then the filters (products,
    /// policies, users).
    SizeFirst,
    /// "limit", "page[cursor]", "page[number]", "page[size]", then the filters (webhooks).
    CursorFirst,
    /// The filters, then "page[cursor]", "page[number]", "page[size]", "limit" (machines).
    LimitLast,
    /// Every pair, paging and filters, in byte order of the names (licenses).
    ByName,
};

struct Paging {
    std::optional<std::int64_t> limit{};
    std::optional<std::int64_t> page_size{};
    std::optional<std::int64_t> page_number{};
    std::optional<std::string> cursor{};
};

/// The paging members of a list input with the members limit, page_size, page_number and cursor.
template <class ListInput>
Paging paging_of(const ListInput& in) {
    return Paging{.limit = in.limit,
                  .page_size = in.page_size,
                  .page_number = in.page_number,
                  .cursor = in.cursor};
}

/// Appends name=value when the value is set (an empty text counts as set).
void append_given(keygen::QueryPairs& query, const char* name,
                  const std::optional<std::string>& value);

/// The list query: the paging members that are set, numbers in decimal, placed with the filters
/// in the module's order. The service's rule holds for every list: with a cursor (an empty one
/// too) no "page[number]" is sent (keyset paging), else a "page[size]" always goes with a
/// "page[number]", 1 (put before the size) when none is given, since the service refuses a size
/// alone.
keygen::QueryPairs list_query(const Paging& paging, PagingOrder order,
                              keygen::QueryPairs filters = {});

/// The list query of a list input that may be absent: no input, no query (the request then
/// carries no "?"); an input with nothing set, the empty query.
template <class ListInput>
std::optional<keygen::QueryPairs> paging_query(const std::optional<ListInput>& in,
                                               PagingOrder order) {
    if (!in) return std::nullopt;
    return list_query(paging_of(*in), order);
}

}  // namespace api::records
