#pragma once
// The list input of the webhook endpoints and of the webhook events: signed paging members (the
// service decides what a negative value means) and the query they give.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "api/json.hpp"
#include "api/records/paging.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"

namespace api::records {

template <class Name>
struct WebhookListRequest {
    std::optional<std::int32_t> limit;
    std::optional<std::int32_t> page_size;
    std::optional<std::int32_t> page_number;
    /// The id of the last record already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = Name::value;
    static constexpr auto fields() {
        using R = WebhookListRequest;
        return std::make_tuple(
            jsonio::field("limit", &R::limit), jsonio::field("page_size", &R::page_size),
            jsonio::field("page_number", &R::page_number), jsonio::field("cursor", &R::cursor));
    }
};

/// "limit", "page[cursor]", "page[number]", "page[size]" for the members that are set, in that
/// order; no record gives the empty query, which is still sent.
template <class Name>
keygen::QueryPairs webhook_list_query(const std::optional<WebhookListRequest<Name>>& in) {
    if (!in) return {};
    return list_query(paging_of(*in), PagingOrder::CursorFirst);
}

struct WebhookEndpointListName {
    static constexpr std::string_view value = "ListWebhookEndpointsRequestDto";
};
struct WebhookEventListName {
    static constexpr std::string_view value = "ListWebhookEventsRequestDto";
};

using ListWebhookEndpointsRequestDto = WebhookListRequest<WebhookEndpointListName>;
using ListWebhookEventsRequestDto = WebhookListRequest<WebhookEventListName>;

}  // namespace api::records
