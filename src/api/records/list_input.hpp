#pragma once
// A list input described once: its paging members and its filters, each filter with the query
// name it is sent under. The input's member list (fields(): decoding and the type map) and its
// list query follow the one table, in its order; where the paging pairs go, and what a list asked
// with no input or an empty one sends, the description says once for the module.
// Thread: any; constant tables and pure functions.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <type_traits>
#include <utility>

#include "api/records/paging.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

/// Appends what a filter member gives to the query, set or not; an error stops the query.
template <class M>
using FilterWriter = std::optional<keygen::ClientError> (*)(keygen::QueryPairs& query,
                                                            std::string_view name, const M& member);

/// A filter, or a paging member (placed by list_query()).
template <class Input, class M, bool Filter>
struct ListFieldSpec {
    static constexpr bool is_filter = Filter;
    std::string_view name;  // the member's name in the interface's input
    M Input::*member;
    /// The query name of a filter.
    std::string_view query{};
    /// How the filter is written: a text or flag as name=value when set, a map as one
    /// "name[key]" pair per entry with its value as compact JSON; any other kind names its own
    /// through written().
    FilterWriter<M> write = nullptr;
    /// Kept beside write for the compile-time check: some compilers do not compare function
    /// addresses in constant expressions.
    bool has_writer = false;

    constexpr ListFieldSpec written(FilterWriter<M> through) const {
        ListFieldSpec out = *this;
        out.write = through;
        out.has_writer = true;
        return out;
    }
};

namespace list_description {

template <class M>
std::optional<keygen::ClientError> write_filter(keygen::QueryPairs& query, std::string_view name,
                                                const M& member) {
    if (!member) return std::nullopt;
    using V = typename M::value_type;
    if constexpr (std::is_same_v<V, std::string>) {
        query.emplace_back(std::string(name), *member);
    } else if constexpr (std::is_same_v<V, bool>) {
        query.emplace_back(std::string(name), *member ? "true" : "false");
    } else if constexpr (std::is_same_v<V, nlohmann::json>) {
        for (const auto& [key, value] : member->items())
            query.emplace_back(std::string(name) + "[" + key + "]", value.dump());
    }
    return std::nullopt;
}

/// The member kinds write_filter() writes.
template <class M>
concept PlainFilter = std::is_same_v<M, std::optional<std::string>> ||
    std::is_same_v<M, std::optional<bool>> || std::is_same_v<M, std::optional<nlohmann::json>>;

}  // namespace list_description

template <class Input, class M>
constexpr ListFieldSpec<Input, M, false> paging_member(std::string_view name, M Input::*member) {
    return {.name = name, .member = member};
}

template <class Input, class M>
constexpr ListFieldSpec<Input, M, true> filter(std::string_view name, std::string_view query,
                                               M Input::*member) {
    ListFieldSpec<Input, M, true> out{.name = name, .member = member, .query = query};
    if constexpr (list_description::PlainFilter<M>) {
        out.write = &list_description::write_filter<M>;
        out.has_writer = true;
    }
    return out;
}

/// "limit", "page_size" and "page_number", in the order most inputs list them.
template <class Input>
constexpr auto size_first_paging_members() {
    return std::make_tuple(paging_member("limit", &Input::limit),
                           paging_member("page_size", &Input::page_size),
                           paging_member("page_number", &Input::page_number));
}

/// What a list asked with no input, or with an input that sets nothing, sends.
enum class Unasked {
    /// No input: no "?"; an input that sets nothing: a bare "?" (products, policies).
    NoQueryWithoutInput,
    /// No "?" in either case (licenses, machines).
    NoQueryWhenEmpty,
    /// A "?" in both cases (webhooks).
    AlwaysQuery,
    /// No input reads as an input that sets nothing, whose filters have defaults (users).
    InputDefaults,
};

/// Gives Input its member list from the description Fields (a type whose static list is the
/// input's table), for decoding and the type map.
template <class Input, class Fields>
struct DescribedList {
    using ListDescription = Fields;
    static constexpr auto fields() {
        return std::apply(
            [](const auto&... f) { return std::make_tuple(jsonio::field(f.name, f.member)...); },
            Fields::list);
    }
};

/// Whether every filter of the table has its writing: a kind filter() does not write names its
/// own through written().
template <class Fields>
constexpr bool every_filter_written() {
    return std::apply(
        [](const auto&... f) {
            return ((!std::remove_cvref_t<decltype(f)>::is_filter || f.has_writer) && ...);
        },
        Fields::list);
}

/// The filter pairs of an input, in its table's order.
template <class Input, class Fields = typename Input::ListDescription>
tl::expected<keygen::QueryPairs, keygen::ClientError> filter_pairs(const Input& in) {
    static_assert(every_filter_written<Fields>(), "a filter of this kind needs written()");
    keygen::QueryPairs pairs;
    std::optional<keygen::ClientError> failed;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if constexpr (std::remove_cvref_t<decltype(f)>::is_filter) {
                        if (failed) return;
                        const auto& member = in.*(f.member);
                        failed = f.write(pairs, f.query, member);
                    }
                }(),
                ...);
        },
        Fields::list);
    if (failed) return tl::unexpected(std::move(*failed));
    return pairs;
}

/// The list query of an input the interface may leave out: the filters, placed with the paging
/// pairs in the module's order under the service's paging rule (list_query()), and what the
/// module sends unasked. Nothing: the request carries no "?".
template <class Input, class Fields = typename Input::ListDescription>
tl::expected<std::optional<keygen::QueryPairs>, keygen::ClientError> list_query_of(
    const std::optional<Input>& given) {
    if (!given && Fields::unasked != Unasked::InputDefaults) {
        if (Fields::unasked == Unasked::AlwaysQuery) return keygen::QueryPairs{};
        return std::nullopt;
    }
    const Input in = given.value_or(Input{});
    auto filters = filter_pairs(in);
    if (!filters) return tl::unexpected(std::move(filters.error()));
    keygen::QueryPairs query = list_query(paging_of(in), Fields::order, std::move(*filters));
    if (query.empty() && Fields::unasked == Unasked::NoQueryWhenEmpty) return std::nullopt;
    return query;
}

/// The description of a list input of paging members alone; Module names the input's type and
/// says its paging order and what it sends unasked.
template <class Input, class Module>
struct PagingOnlyFields {
    static constexpr PagingOrder order = Module::order;
    static constexpr Unasked unasked = Module::unasked;
    static constexpr auto list =
        std::tuple_cat(size_first_paging_members<Input>(),
                       std::make_tuple(paging_member("cursor", &Input::cursor)));
};

/// A list input of paging members alone, of the module's integer width.
template <class Int, class Module>
struct PagingInput
    : DescribedList<PagingInput<Int, Module>, PagingOnlyFields<PagingInput<Int, Module>, Module>> {
    std::optional<Int> limit;
    std::optional<Int> page_size;
    std::optional<Int> page_number;
    /// The id of the last record already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = Module::type_name;
};

}  // namespace api::records
