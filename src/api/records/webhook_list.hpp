#pragma once
// The list inputs of the webhook endpoints and of the webhook events: signed paging members (the
// service decides what a negative value means), sent as "limit", "page[cursor]", "page[number]",
// "page[size]" for the members that are set; no input gives the empty query, which is still
// sent.

#include <cstdint>
#include <string_view>

#include "api/records/list_input.hpp"

namespace api::records {

struct WebhookEndpointListModule {
    static constexpr std::string_view type_name = "ListWebhookEndpointsRequestDto";
    static constexpr PagingOrder order = PagingOrder::CursorFirst;
    static constexpr Unasked unasked = Unasked::AlwaysQuery;
};
struct WebhookEventListModule : WebhookEndpointListModule {
    static constexpr std::string_view type_name = "ListWebhookEventsRequestDto";
};

using ListWebhookEndpointsRequestDto = PagingInput<std::int32_t, WebhookEndpointListModule>;
using ListWebhookEventsRequestDto = PagingInput<std::int32_t, WebhookEventListModule>;

}  // namespace api::records
