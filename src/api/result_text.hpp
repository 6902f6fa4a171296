#pragma once
// The one writer of result records: straight to compact JSON text, byte for byte as the JSON
// library writes the object the record becomes (no tree is built in between: a page of records
// is the largest answer): every member, null for no value, members in byte order of their
// names, text escaped as the library escapes it (and text that is not UTF-8 refused as the library
// refuses it). Records, lists of them and optional ones are written so.
// Thread: any.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/json.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"

namespace api {

/// Whether a procedure's result is written as text: a result record, or a list or an optional of
/// what is.
template <class T>
struct WritesAsText : std::bool_constant<records::ResultRecord<T>> {};
template <class T>
struct WritesAsText<std::vector<T>> : WritesAsText<T> {};
template <class T>
struct WritesAsText<std::optional<T>> : WritesAsText<T> {};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

/// A text as a JSON string: printable ASCII as it is, anything else through the library, so that
/// escapes and the refusal of text that is not UTF-8 are the library's own.
inline void write_text(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            out += nlohmann::json(std::string(text)).dump();
            return;
        }
    }
    out += '"';
    out += text;
    out += '"';
}

template <class T>
void write_value(std::string& out, const T& value);

template <class T>
void write_member_value(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        write_text(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, end);
    } else if constexpr (jsonio::IsOptional<T>::value) {
        if (value) {
            write_value(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (std::is_same_v<T, std::vector<std::string>> || WritesAsText<T>::value) {
        write_value(out, value);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out += value.dump();
    } else {
        // Maps, payloads and any other kind: the library writes them.
        out += nlohmann::json(value).dump();
    }
}

template <records::ResultRecord T>
void write_record(std::string& out, const T& record) {
    constexpr std::size_t count = std::tuple_size_v<decltype(T::fields())>;
    // The writers in declaration order, and the order of their names.
    using Writer = void (*)(std::string&, const T&);
    static const auto writers = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Writer, count>{+[](std::string& text, const T& r) {
            write_member_value(text, r.*(std::get<I>(T::fields()).member));
        }...};
    }
    (std::make_index_sequence<count>());
    static const auto names = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::string_view, count>{std::get<I>(T::fields()).name...};
    }
    (std::make_index_sequence<count>());
    static const auto order = [] {
        std::array<std::size_t, count> sorted;
        for (std::size_t i = 0; i < count; ++i) sorted[i] = i;
        std::sort(sorted.begin(), sorted.end(),
                  [](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        return sorted;
    }();
    out += '{';
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) out += ',';
        write_text(out, names[order[k]]);
        out += ':';
        writers[order[k]](out, record);
    }
    out += '}';
}

template <class T>
void write_value(std::string& out, const T& value) {
    if constexpr (records::ResultRecord<T>) {
        write_record(out, value);
    } else if constexpr (jsonio::IsOptional<T>::value) {
        write_member_value(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            write_member_value(out, element);
        }
        out += ']';
    } else {
        write_member_value(out, value);
    }
}

}  // namespace detail

/// The compact JSON text of a result that WritesAsText.
template <class T>
requires WritesAsText<T>::value std::string write_result_text(const T& result) {
    std::string out;
    detail::write_value(out, result);
    return out;
}

}  // namespace api
