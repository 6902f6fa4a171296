#pragma once
// The one owner of how a list asks the service for a page: the paging members every list input
// carries, where each module writes their query pairs, and the service's paging rule.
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

/// The list query: the paging members that are set, numbers in decimal, placed with the filters
/// in the module's order. The service's rule holds for every list: with a cursor (an empty one
/// too) no "page[number]" is sent (keyset paging), else a "page[size]" always goes with a
/// "page[number]", 1 (put before the size) when none is given, since the service refuses a size
/// alone.
keygen::QueryPairs list_query(const Paging& paging, PagingOrder order,
                              keygen::QueryPairs filters = {});

}  // namespace api::records
