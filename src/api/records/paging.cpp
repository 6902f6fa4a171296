/*
 * Builds the query pairs of a list request in three steps. The paging members that are set become
 * pairs in the module's order, the service's rule then drops or adds a page number, and the
 * filters are joined in front or behind. One local pair list passes through all the steps, so
 * their order decides where a pair ends up.
 */
#include "api/records/paging.hpp"

#include <algorithm>
#include <string_view>

namespace api::records {
namespace {

/// The module's paging pairs, in its order, before the service's rule.
keygen::QueryPairs paging_pairs(const Paging& paging, PagingOrder order) {
    keygen::QueryPairs query;
    auto number = [&query](const char* name, const std::optional<std::int64_t>& value) {
        if (value) query.emplace_back(name, std::to_string(*value));
    };
    auto cursor = [&] {
        // An empty cursor counts as given.
        if (paging.cursor) query.emplace_back("page[cursor]", *paging.cursor);
    };
    switch (order) {
        case PagingOrder::SizeFirst:
            number("limit", paging.limit);
            number("page[size]", paging.page_size);
            number("page[number]", paging.page_number);
            cursor();
            break;
        // ByName can share this order because list_query() sorts the pairs afterwards.
        case PagingOrder::CursorFirst:
        case PagingOrder::ByName:
            number("limit", paging.limit);
            cursor();
            number("page[number]", paging.page_number);
            number("page[size]", paging.page_size);
            break;
        case PagingOrder::LimitLast:
            cursor();
            number("page[number]", paging.page_number);
            number("page[size]", paging.page_size);
            number("limit", paging.limit);
            break;
    }
    return query;
}

// Expects paging pairs alone. A cursor with page 3 and size 20 loses the page and keeps the size;
// a size of 20 alone becomes "page[number]=1", "page[size]=20"; a limit alone is left as it is.
void apply_paging_rule(keygen::QueryPairs& query) {
    auto named = [](std::string_view name) {
        return [name](const auto& pair) { return pair.first == name; };
    };
    if (std::any_of(query.begin(), query.end(), named("page[cursor]"))) {
        std::erase_if(query, named("page[number]"));
        return;
    }
    if (std::any_of(query.begin(), query.end(), named("page[number]"))) return;
    auto size = std::find_if(query.begin(), query.end(), named("page[size]"));
    if (size != query.end()) query.emplace(size, "page[number]", "1");
}

}  // namespace

keygen::QueryPairs list_query(const Paging& paging, PagingOrder order, keygen::QueryPairs filters) {
    keygen::QueryPairs query = paging_pairs(paging, order);
    // Runs before the filters join, so it looks at paging pairs only, and before the name sort, so
    // an added page number is sorted with the rest.
    apply_paging_rule(query);
    if (order == PagingOrder::LimitLast) {
        query.insert(query.begin(), std::make_move_iterator(filters.begin()),
                     std::make_move_iterator(filters.end()));
        return query;
    }
    // For ByName this place is provisional; the stable sort keeps pairs of equal name in the order
    // they were added.
    query.insert(query.end(), std::make_move_iterator(filters.begin()),
                 std::make_move_iterator(filters.end()));
    // The license module has always sent its query in name order.
    if (order == PagingOrder::ByName)
        std::stable_sort(query.begin(), query.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    return query;
}

}  // namespace api::records
