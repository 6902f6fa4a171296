// The list query every module sends: its paging pairs in the module's order, the filters in their
// place, and the service's paging rule.

#include "api/records/paging.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using api::records::Paging;
using api::records::PagingOrder;
using keygen::QueryPairs;

/// "name=value&..." before form encoding, so that a case reads as the pairs it expects.
std::string joined(const QueryPairs& query) {
    std::string out;
    for (const auto& [name, value] : query) {
        if (!out.empty()) out += '&';
        out += name + "=" + value;
    }
    return out;
}

TEST(ListQuery, ASizeGoesWithANumberAndACursorWithNone) {
    // The cursor as a pointer, nullptr for none: g++ 12 misreads a table of optional texts.
    struct Case {
        std::optional<std::int64_t> limit, page_size, page_number;
        const char* cursor;
        PagingOrder order;
        QueryPairs filters;
        std::string sent;
    };
    const std::optional<std::int64_t> no;
    const std::vector<Case> cases = {
        {no, no, no, nullptr, PagingOrder::SizeFirst, {}, ""},
        {no, no, no, nullptr, PagingOrder::ByName, {}, ""},
        {10, no, no, nullptr, PagingOrder::SizeFirst, {}, "limit=10"},
        // A size alone is refused by the service: page 1 goes with it, just before the size.
        {no, 5, no, nullptr, PagingOrder::SizeFirst, {}, "page[number]=1&page[size]=5"},
        {10, 5, no, nullptr, PagingOrder::CursorFirst, {}, "limit=10&page[number]=1&page[size]=5"},
        {no,
         5,
         no,
         nullptr,
         PagingOrder::LimitLast,
         {{"a", "1"}},
         "a=1&page[number]=1&page[size]=5"},
        {no,
         5,
         no,
         nullptr,
         PagingOrder::SizeFirst,
         {{"b", "2"}},
         "page[number]=1&page[size]=5&b=2"},
        // A given number stays where the module writes it.
        {no, 5, 3, nullptr, PagingOrder::SizeFirst, {}, "page[size]=5&page[number]=3"},
        {no, 5, 3, nullptr, PagingOrder::LimitLast, {}, "page[number]=3&page[size]=5"},
        {no, no, 3, nullptr, PagingOrder::SizeFirst, {}, "page[number]=3"},
        // Keyset paging: a cursor, an empty one too, sends no number and takes no default.
        {no, 5, 3, "x", PagingOrder::CursorFirst, {}, "page[cursor]=x&page[size]=5"},
        {no, no, 3, "", PagingOrder::SizeFirst, {}, "page[cursor]="},
        {no, 5, no, "x", PagingOrder::LimitLast, {}, "page[cursor]=x&page[size]=5"},
        {no, no, no, "x", PagingOrder::CursorFirst, {}, "page[cursor]=x"},
        {1,
         2,
         3,
         "c",
         PagingOrder::LimitLast,
         {{"license", "L"}},
         "license=L&page[cursor]=c&page[size]=2&limit=1"},
        // The license module sends paging and filters together in name order.
        {10,
         5,
         no,
         nullptr,
         PagingOrder::ByName,
         {{"status", "ACTIVE"}, {"owner", "o"}},
         "limit=10&owner=o&page[number]=1&page[size]=5&status=ACTIVE"},
        {no,
         no,
         2,
         "c",
         PagingOrder::ByName,
         {{"user", "u"}, {"policy", "p"}},
         "page[cursor]=c&policy=p&user=u"},
    };
    for (const auto& c : cases) {
        Paging paging{.limit = c.limit, .page_size = c.page_size, .page_number = c.page_number};
        if (c.cursor) paging.cursor = c.cursor;
        EXPECT_EQ(joined(api::records::list_query(paging, c.order, c.filters)), c.sent)
            << "expected " << c.sent;
    }
}

}  // namespace
