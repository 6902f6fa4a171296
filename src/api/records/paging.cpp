#include "api/records/paging.hpp"

namespace api::records {

void append_given(keygen::QueryPairs& query, const char* name,
                  const std::optional<std::string>& value) {
    if (value) query.emplace_back(name, *value);
}

void append_paging(keygen::QueryPairs& query, const Paging& paging, PagingOrder order) {
    auto number = [&query](const char* name, const std::optional<std::int64_t>& value) {
        if (value) query.emplace_back(name, std::to_string(*value));
    };
    auto cursor = [&] { append_given(query, "page[cursor]", paging.cursor); };
    switch (order) {
        case PagingOrder::SizeFirst:
            number("limit", paging.limit);
            number("page[size]", paging.page_size);
            number("page[number]", paging.page_number);
            cursor();
            break;
        case PagingOrder::CursorFirst:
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
}

}  // namespace api::records
