#pragma once
// The paging members every list input carries, and the one place their query pairs are written;
// with the one helper the list queries share for their text filters.
// Thread: any; pure functions.

#include <cstdint>
#include <optional>
#include <string>

#include "keygen/client.hpp"

namespace api::records {

/// Each module writes its paging pairs in an order of its own; the requests it sends are fixed.
enum class PagingOrder {
    /// "limit", "page[size]", "page[number]", "page[cursor]" (products, policies, users).
    SizeFirst,
    /// "limit", "page[cursor]", "page[number]", "page[size]" (licenses, webhooks).
    CursorFirst,
    /// "page[cursor]", "page[number]", "page[size]", "limit" (machines).
    LimitLast,
};

struct Paging {
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> page_size;
    std::optional<std::int64_t> page_number;
    std::optional<std::string> cursor;
};

/// Appends name=value when the value is set (an empty text counts as set).
void append_given(keygen::QueryPairs& query, const char* name,
                  const std::optional<std::string>& value);

/// Appends the paging members that are set, numbers in decimal, in the module's order.
void append_paging(keygen::QueryPairs& query, const Paging& paging, PagingOrder order);

/// The same for a list input with the members limit, page_size, page_number and cursor.
template <class ListInput>
void append_paging(keygen::QueryPairs& query, const ListInput& in, PagingOrder order) {
    append_paging(query,
                  Paging{.limit = in.limit,
                         .page_size = in.page_size,
                         .page_number = in.page_number,
                         .cursor = in.cursor},
                  order);
}

/// The paging pairs of a list input that may be absent: no input, no query (the request then
/// carries no "?"); an input with nothing set, the empty query.
template <class ListInput>
std::optional<keygen::QueryPairs> paging_query(const std::optional<ListInput>& in,
                                               PagingOrder order) {
    if (!in) return std::nullopt;
    keygen::QueryPairs query;
    append_paging(query, *in, order);
    return query;
}

}  // namespace api::records
