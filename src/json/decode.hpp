#pragma once
// Strict decoding of procedure inputs into request records.
//
// A record lists its members once:
//
//   struct CreateProductRequestDto {
//       std::string name;
//       std::optional<std::string> url;
//       static constexpr std::string_view type_name = "CreateProductRequestDto";
//       static constexpr auto fields() {
//           return std::make_tuple(jsonio::field("name", &CreateProductRequestDto::name),
//                                  jsonio::field("url", &CreateProductRequestDto::url));
//       }
//   };
//
// and decode_record<T> reads it from a JSON object (members by exact name, others ignored) or from
// an array of every member's value in declared order. Kinds are checked exactly: integers must be
// JSON integers within their width, never 20.0, 2e1 or "20". The reason of a failure is kept for
// tests only; the page and the log see only the 400 answer.

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace jsonio {

using json = nlohmann::json;

struct DecodeFailure {
    std::string reason;
};

template <class T>
using Decoded = tl::expected<T, DecodeFailure>;

template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
    /// The member's kind in the router's type map where its type does not tell it; empty: the
    /// kind of its type.
    std::string_view kind{};
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class T>
concept DecodableRecord = requires {
    T::fields();
    T::type_name;
};

/// A member kind that a layer above this one defines: it specialises ValueDecoder with
/// `static Decoded<T> decode(const json&)` and `static constexpr std::string_view kind`, the
/// kind's name in the router's type map.
template <class T>
struct ValueDecoder {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

namespace detail {

inline tl::unexpected<DecodeFailure> fail(std::string reason) {
    return tl::unexpected(DecodeFailure{std::move(reason)});
}

template <class Int>
Decoded<Int> decode_integer(const json& j) {
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            return fail("integer out of range");
        return static_cast<Int>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            (v > 0 && static_cast<std::uint64_t>(v) >
                          static_cast<std::uint64_t>(std::numeric_limits<Int>::max())))
            return fail("integer out of range");
        return static_cast<Int>(v);
    }
    return fail("expected an integer");
}

}  // namespace detail

template <class T>
Decoded<T> decode_value(const json& j);

template <DecodableRecord T>
Decoded<T> decode_record(const json& j);

/// Decodes one member value of kind T (the non-optional kind; null handling is the caller's).
template <class T>
Decoded<T> decode_value(const json& j) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return detail::fail("expected a string");
        return j.get<std::string>();
    } else if constexpr (requires { ValueDecoder<T>::decode(j); }) {
        return ValueDecoder<T>::decode(j);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return detail::fail("expected a boolean");
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return detail::decode_integer<T>(j);
    } else if constexpr (std::is_same_v<T, json>) {
        // A metadata member: an object whose values may be of any kind.
        if (!j.is_object()) return detail::fail("expected an object");
        return j;
    } else if constexpr (DecodableRecord<T>) {
        return decode_record<T>(j);
    } else if constexpr (requires {
                             typename T::value_type;
                             typename T::allocator_type;
                         }) {
        if (!j.is_array()) return detail::fail("expected an array");
        T out;
        for (const auto& element : j) {
            auto item = decode_value<typename T::value_type>(element);
            if (!item) return tl::unexpected(item.error());
            out.push_back(std::move(*item));
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no decoder for this member kind");
    }
}

namespace detail {

template <class Record, class Member>
Decoded<bool> decode_member(Record& out, const Field<Record, Member>& f, const json* value) {
    if constexpr (IsOptional<Member>::value) {
        if (value == nullptr || value->is_null()) return true;
        auto decoded = decode_value<typename Member::value_type>(*value);
        if (!decoded) return fail(std::string(f.name) + ": " + decoded.error().reason);
        out.*(f.member) = std::move(*decoded);
        return true;
    } else {
        if (value == nullptr) return fail(std::string(f.name) + ": missing");
        auto decoded = decode_value<Member>(*value);
        if (!decoded) return fail(std::string(f.name) + ": " + decoded.error().reason);
        out.*(f.member) = std::move(*decoded);
        return true;
    }
}

}  // namespace detail

/// The length of a record's array form: one element for each member, in declared order.
template <DecodableRecord T>
constexpr std::size_t member_count() {
    return std::tuple_size_v<decltype(T::fields())>;
}

template <DecodableRecord T>
Decoded<T> decode_record(const json& j) {
    constexpr auto fields = T::fields();
    constexpr std::size_t count = member_count<T>();
    T out{};
    Decoded<bool> status = true;
    if (j.is_object()) {
        std::apply(
            [&](const auto&... f) {
                ((status = status ? detail::decode_member(out, f,
                                                          [&]() -> const json* {
                                                              auto it = j.find(std::string(f.name));
                                                              return it == j.end() ? nullptr : &*it;
                                                          }())
                                  : status),
                 ...);
            },
            fields);
    } else if (j.is_array()) {
        if (j.size() != count) return detail::fail("array length differs from member count");
        std::size_t index = 0;
        std::apply(
            [&](const auto&... f) {
                ((status = status ? detail::decode_member(out, f, &j[index++]) : status), ...);
            },
            fields);
    } else {
        return detail::fail("expected an object or an array");
    }
    if (!status) return tl::unexpected(status.error());
    return out;
}

// --- input shapes of the procedure table ------------------------------------------------------

/// No input: only null (or an absent input) is accepted.
struct NoInput {};

/// An optional list record: null gives no record.
template <DecodableRecord R>
struct OptionalRecord {
    std::optional<R> value;
};

/// [id, record]: an array of exactly two elements.
template <DecodableRecord R>
struct IdAndRecord {
    std::string id;
    R record;
};

/// [first id, second id]: an array of exactly two strings.
struct IdPair {
    std::string first;
    std::string second;
};

/// An object whose member values are all strings.
using StringMap = std::map<std::string, std::string>;

template <class Shape>
struct InputShape;

template <>
struct InputShape<NoInput> {
    static Decoded<NoInput> decode(const json& j) {
        if (!j.is_null()) return detail::fail("expected no input");
        return NoInput{};
    }
    static std::string describe() { return "()"; }
};

template <>
struct InputShape<std::string> {
    static Decoded<std::string> decode(const json& j) { return decode_value<std::string>(j); }
    static std::string describe() { return "string"; }
};

template <DecodableRecord R>
struct InputShape<R> {
    static Decoded<R> decode(const json& j) { return decode_record<R>(j); }
    static std::string describe() { return std::string(R::type_name); }
};

template <DecodableRecord R>
struct InputShape<OptionalRecord<R>> {
    static Decoded<OptionalRecord<R>> decode(const json& j) {
        if (j.is_null()) return OptionalRecord<R>{};
        auto r = decode_record<R>(j);
        if (!r) return tl::unexpected(r.error());
        return OptionalRecord<R>{std::move(*r)};
    }
    static std::string describe() { return std::string(R::type_name) + " | null"; }
};

template <DecodableRecord R>
struct InputShape<IdAndRecord<R>> {
    static Decoded<IdAndRecord<R>> decode(const json& j) {
        if (!j.is_array() || j.size() != 2) return detail::fail("expected [id, record]");
        auto id = decode_value<std::string>(j[0]);
        if (!id) return tl::unexpected(id.error());
        auto r = decode_record<R>(j[1]);
        if (!r) return tl::unexpected(r.error());
        return IdAndRecord<R>{std::move(*id), std::move(*r)};
    }
    static std::string describe() { return "[string, " + std::string(R::type_name) + "]"; }
};

template <>
struct InputShape<IdPair> {
    static Decoded<IdPair> decode(const json& j) {
        if (!j.is_array() || j.size() != 2) return detail::fail("expected [id, id]");
        auto a = decode_value<std::string>(j[0]);
        if (!a) return tl::unexpected(a.error());
        auto b = decode_value<std::string>(j[1]);
        if (!b) return tl::unexpected(b.error());
        return IdPair{std::move(*a), std::move(*b)};
    }
    static std::string describe() { return "[string, string]"; }
};

template <>
struct InputShape<StringMap> {
    static Decoded<StringMap> decode(const json& j) {
        if (!j.is_object()) return detail::fail("expected an object of strings");
        StringMap out;
        for (const auto& [key, value] : j.items()) {
            if (!value.is_string()) return detail::fail("member " + key + " is not a string");
            out.emplace(key, value.get<std::string>());
        }
        return out;
    }
    static std::string describe() { return "Record<string, string>"; }
};

/// A record's description for the router's type map: its name and members in declared order.
struct TypeDescription {
    std::string name;
    std::vector<std::pair<std::string, std::string>> members;  // name, kind
    /// A procedure answers with it: every member is written, null for no value. An input's
    /// nullable member may also be left out.
    bool result = false;
};

template <class T>
std::string kind_name() {
    if constexpr (IsOptional<T>::value) {
        return kind_name<typename T::value_type>() + " | null";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (requires { ValueDecoder<T>::kind; }) {
        return std::string(ValueDecoder<T>::kind);
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_integral_v<T>) {
        return std::is_signed_v<T> ? "int" + std::to_string(sizeof(T) * 8)
                                   : "uint" + std::to_string(sizeof(T) * 8);
    } else if constexpr (std::is_same_v<T, json>) {
        // What decode_value() accepts for it: an object whose values may be of any kind.
        return "object";
    } else if constexpr (DecodableRecord<T>) {
        return std::string(T::type_name);
    } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
        return "Record<string, string>";
    } else if constexpr (requires { typename T::value_type; }) {
        return kind_name<typename T::value_type>() + "[]";
    } else {
        return "unknown";
    }
}

template <DecodableRecord T>
TypeDescription describe_record() {
    TypeDescription d{std::string(T::type_name), {}};
    std::apply(
        [&](const auto&... f) {
            (d.members.emplace_back(
                 std::string(f.name),
                 f.kind.empty()
                     ? kind_name<std::remove_cvref_t<decltype(std::declval<T>().*(f.member))>>()
                     : std::string(f.kind)),
             ...);
        },
        T::fields());
    return d;
}

}  // namespace jsonio
