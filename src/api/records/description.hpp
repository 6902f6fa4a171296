#pragma once
// One description per resource: each field named once, with its member in the result record and
// in the create and update inputs, and its place in the service's resource (attribute or
// relationship) with how it is read and written. The records' member lists (fields(): decoding,
// the result writer and the type map), the reader of the service's resource and the create and
// update documents all follow the one list, in its order.
//
// Widths stay explicit in the members' own types: an input member of 32 bits is refused above
// 2^31-1, a result member of 64 bits reads the service's wider value.
// Thread: any; constant tables and pure functions.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/datetime.hpp"
#include "api/json.hpp"
#include "api/records/record_reader.hpp"
#include "api/vocabulary.hpp"
#include "json/decode.hpp"
#include "keygen/client_error.hpp"
#include "keygen/document.hpp"

namespace api::records {

/// The field is not a member of that record.
struct Absent {};

enum class Source {
    /// The resource's "id".
    Id,
    /// An attribute under its service name.
    Attribute,
    /// The id of the relationship under its service name.
    Relationship,
};

/// How an attribute is read where its member's type leaves a choice.
enum class ReadAs {
    AsTyped,
    /// An RFC 3339 date-time, written again in UTC with "+00:00".
    UtcDatetime,
    /// A map whose empty form reads as unset; null, which the service never sends, is odd.
    NonEmptyMap,
};

/// A text the interface sends, as the service is sent it; nothing leaves the member out.
using WriteText = std::optional<std::string> (*)(std::string_view text);

/// An enumerated text of the service's: read through the table (an unknown text as sent, logged
/// under what), written through write when set, else as given.
struct Vocabulary {
    std::string_view what;
    std::span<const VocabularyEntry> service;
    WriteText write = nullptr;
};

template <class Result = Absent, class Create = Absent, class Update = Absent>
struct FieldSpec {
    std::string_view name;     // the member's name in the interface's records
    std::string_view service;  // the attribute or relationship name
    Source source = Source::Attribute;
    Result result{};
    Create create{};
    Update update{};
    ReadAs read_as = ReadAs::AsTyped;
    /// Set: an enumerated text, or a list of them, read and written through it.
    const Vocabulary* vocabulary = nullptr;
    /// Set: a text input goes out through it (a vocabulary's own writer comes first).
    WriteText write = nullptr;
    /// A required text input that is left out when empty.
    bool omit_empty = false;
    /// Whether the inputs' member goes into the request documents.
    bool sent = true;
    /// A relationship's linkage: the related collection, and whether the read carries a type.
    std::string_view related{};
    RecordReader::Linkage linkage = RecordReader::Linkage::IdOnly;

    template <class R, class C, class U>
    constexpr FieldSpec<R, C, U> with(R r, C c, U u) const {
        return {.name = name,
                .service = service,
                .source = source,
                .result = r,
                .create = c,
                .update = u,
                .read_as = read_as,
                .vocabulary = vocabulary,
                .write = write,
                .omit_empty = omit_empty,
                .sent = sent,
                .related = related,
                .linkage = linkage};
    }
    /// The member of the result record.
    template <class M, class R>
    constexpr auto in_result(M R::*member) const {
        return with(member, create, update);
    }
    /// The member of the create input.
    template <class M, class R>
    constexpr auto in_create(M R::*member) const {
        return with(result, member, update);
    }
    /// The member of the update input.
    template <class M, class R>
    constexpr auto in_update(M R::*member) const {
        return with(result, create, member);
    }
    /// The same member of a base both inputs share.
    template <class M, class R>
    constexpr auto in_inputs(M R::*member) const {
        return with(result, member, member);
    }
    constexpr FieldSpec read(ReadAs as) const {
        FieldSpec out = *this;
        out.read_as = as;
        return out;
    }
    constexpr FieldSpec known(const Vocabulary* texts) const {
        FieldSpec out = *this;
        out.vocabulary = texts;
        return out;
    }
    constexpr FieldSpec written(WriteText through) const {
        FieldSpec out = *this;
        out.write = through;
        return out;
    }
    /// An input member the service is not sent: it is only decoded.
    constexpr FieldSpec never_sent() const {
        FieldSpec out = *this;
        out.sent = false;
        return out;
    }
    constexpr FieldSpec unless_empty() const {
        FieldSpec out = *this;
        out.omit_empty = true;
        return out;
    }
};

/// A field read from and written to the attribute of that name.
constexpr FieldSpec<> attribute(std::string_view name, std::string_view service) {
    return {.name = name, .service = service};
}
/// The resource's id.
constexpr FieldSpec<> resource_id() {
    return {.name = "id", .service = "id", .source = Source::Id};
}
/// The id of a relationship; related names the collection a request's linkage gives as type.
constexpr FieldSpec<> relationship(std::string_view name, std::string_view service,
                                   std::string_view related = {},
                                   RecordReader::Linkage linkage = RecordReader::Linkage::IdOnly) {
    return {.name = name,
            .service = service,
            .source = Source::Relationship,
            .related = related,
            .linkage = linkage};
}

/// Which member of a field a record holds.
enum class Slot { Result, Create, Update };

namespace description {

template <Slot S, class Spec>
constexpr auto member_of(const Spec& f) {
    if constexpr (S == Slot::Result)
        return f.result;
    else if constexpr (S == Slot::Create)
        return f.create;
    else
        return f.update;
}

template <Slot S, class Spec>
inline constexpr bool holds = !std::is_same_v<decltype(member_of<S>(std::declval<Spec>())), Absent>;

template <class>
struct MemberPointer;
template <class M, class R>
struct MemberPointer<M R::*> {
    using member = M;
    using owner = R;
};

/// The value as the service is sent it; nothing when the interface text names no value.
template <class T>
std::optional<nlohmann::json> written_value(const T& value, WriteText through) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!through) return nlohmann::json(value);
        auto text = through(value);
        if (!text) return std::nullopt;
        return nlohmann::json(*text);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        if (!through) return nlohmann::json(value);
        nlohmann::json out = nlohmann::json::array();
        for (const auto& each : value) {
            if (auto text = through(each)) out.push_back(*text);
        }
        return out;
    } else {
        return nlohmann::json(value);
    }
}

template <class M, class Spec>
M read_member(RecordReader& r, const Spec& f) {
    const std::string_view n = f.service;
    const Vocabulary* v = f.vocabulary;
    if constexpr (std::is_same_v<M, std::string>) {
        if (f.read_as == ReadAs::UtcDatetime) return r.utc_datetime(n);
        return v ? r.vocabulary(n, v->service, v->what) : r.text(n);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        if (f.read_as == ReadAs::UtcDatetime) {
            auto instant = r.optional_datetime(n);
            if (!instant) return std::nullopt;
            return format_rfc3339(*instant, OffsetForm::NumericUtc);
        }
        return v ? r.optional_vocabulary(n, v->service, v->what) : r.optional_text(n);
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        return r.vocabulary_list_or_empty(n, v->service, v->what);
    } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::string>>>) {
        return v ? r.optional_vocabulary_list(n, v->service, v->what) : r.optional_texts(n);
    } else if constexpr (std::is_same_v<M, bool>) {
        return r.flag(n);
    } else if constexpr (std::is_same_v<M, std::optional<bool>>) {
        return r.optional_flag(n);
    } else if constexpr (std::is_same_v<M, std::optional<std::int32_t>>) {
        return r.optional_int32(n);
    } else if constexpr (std::is_same_v<M, std::optional<std::int64_t>>) {
        return r.optional_int64(n);
    } else if constexpr (std::is_same_v<M, std::optional<nlohmann::json>>) {
        return f.read_as == ReadAs::NonEmptyMap ? r.non_empty_map(n) : r.optional_object(n);
    } else if constexpr (std::is_same_v<M, nlohmann::json>) {
        return r.value(n);
    } else if constexpr (std::is_same_v<M, Instant>) {
        return r.datetime(n);
    } else if constexpr (std::is_same_v<M, std::optional<Instant>>) {
        return r.optional_datetime(n);
    } else {
        static_assert(sizeof(M) == 0, "no reading for this member kind");
    }
}

/// The type map's kind of a member where its type does not tell it: a result's JSON member holds
/// whatever value the service sent (read_member()), where a decoded one is an object. Empty: the
/// kind of its type.
template <Slot S, class M>
constexpr std::string_view kind_of() {
    if constexpr (S == Slot::Result && std::is_same_v<M, nlohmann::json>) {
        return "json";
    } else {
        return {};
    }
}

/// Whether the field's member in slot S is one of Record's: a member of a record built on Record
/// (kept for the host alone) is not.
template <Slot S, class Spec, class Record>
constexpr bool owned_by() {
    if constexpr (!holds<S, Spec>) {
        return false;
    } else {
        using Owner = typename MemberPointer<decltype(member_of<S>(std::declval<Spec>()))>::owner;
        return std::is_base_of_v<Owner, Record>;
    }
}

}  // namespace description

/// The members of Record that the description's fields hold in slot S, in the description's
/// order, for fields().
template <Slot S, class Record, class Fields>
constexpr auto fields_of(const Fields& fields) {
    return std::apply(
        [](const auto&... f) {
            return std::tuple_cat([&f] {
                using Spec = std::remove_cvref_t<decltype(f)>;
                if constexpr (description::owned_by<S, Spec, Record>()) {
                    auto member = description::member_of<S>(f);
                    using M = typename description::MemberPointer<decltype(member)>::member;
                    return std::make_tuple(jsonio::Field<Record, M>{
                        f.name, static_cast<M Record::*>(member), description::kind_of<S, M>()});
                } else {
                    return std::tuple<>();
                }
            }()...);
        },
        fields);
}

/// Gives Record, the record of slot S, its member list from the description Fields (a type whose
/// static list is the resource's field table): fields(), which decoding, the result writer and
/// the type map read.
template <class Record, Slot S, class Fields>
struct Described {
    using Description = Fields;
    static constexpr Slot slot = S;
    static constexpr auto fields() { return fields_of<S, Record>(Fields::list); }
};

/// How a resource object sits in the service's documents.
struct ResourceShape {
    std::string_view collection{};  // the request documents' type
    std::string_view log_target{};
    /// One resource as the reader's messages and log records name it ("webhook endpoint").
    std::string_view noun{};
    /// The names the reader's messages give: the answer documents (one resource, a list), then
    /// the records.
    struct Names {
        std::string_view single_document{};
        std::string_view list_document{};
        std::string_view data{};
        std::string_view attributes{};
        std::string_view relationships{};
    };
    Names names{};
    /// What an absent "attributes" or "relationships" member means.
    enum class Member { Required, AbsentIsEmpty, Optional };
    Member attributes = Member::AbsentIsEmpty;
    Member relationships = Member::AbsentIsEmpty;
};

/// One resource object read into the result record: the id, each attribute in the description's
/// order, then each relationship. The first required member or part of the structure that breaks
/// its rule fails the whole read; an odd optional member reads as unset.
template <class Record, class Fields>
tl::expected<Record, RecordFault> read_resource(const jsonio::JsonValue& value,
                                                const ResourceShape& shape, const Fields& fields) {
    Record out{};
    std::string id;
    RecordReader data =
        RecordReader::resource(value, shape.names.data, shape.log_target, shape.noun, id);
    auto part = [&data](std::string_view name, std::string_view struct_name,
                        ResourceShape::Member member) -> std::optional<RecordReader> {
        switch (member) {
            case ResourceShape::Member::Required:
                return data.record(name, struct_name);
            case ResourceShape::Member::AbsentIsEmpty:
                return data.record_or_empty(name, struct_name);
            case ResourceShape::Member::Optional:
                break;
        }
        return data.optional_record(name, struct_name);
    };
    std::optional<RecordReader> attributes =
        part("attributes", shape.names.attributes, shape.attributes);
    auto each = [&](Source source, auto read) {
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        using Spec = std::remove_cvref_t<decltype(f)>;
                        if constexpr (description::holds<Slot::Result, Spec>) {
                            if (f.source == source) read(f, out.*(f.result));
                        }
                    }(),
                    ...);
            },
            fields);
    };
    each(Source::Id, [&](const auto&, auto& member) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::string>)
            member = id;
    });
    if (attributes) {
        each(Source::Attribute, [&](const auto& f, auto& member) {
            member =
                description::read_member<std::remove_cvref_t<decltype(member)>>(*attributes, f);
        });
    }
    bool related = false;
    each(Source::Relationship, [&](const auto&, auto&) { related = true; });
    if (related) {
        if (auto relationships =
                part("relationships", shape.names.relationships, shape.relationships)) {
            each(Source::Relationship, [&](const auto& f, auto& member) {
                using M = std::remove_cvref_t<decltype(member)>;
                if constexpr (std::is_same_v<M, std::optional<std::string>>)
                    member = relationships->relationship_id(f.service, f.linkage);
            });
        }
    }
    if (data.fault()) return tl::unexpected(*data.fault());
    return out;
}

/// The attributes an input of slot S gives: each member of the description under its service
/// name, an optional one only when set.
template <Slot S, class Input, class Fields>
nlohmann::json attributes_of(const Input& in, const Fields& fields) {
    nlohmann::json out = nlohmann::json::object();
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using Spec = std::remove_cvref_t<decltype(f)>;
                    if constexpr (description::holds<S, Spec>) {
                        if (f.source != Source::Attribute || !f.sent) return;
                        const auto& member = in.*(description::member_of<S>(f));
                        using M = std::remove_cvref_t<decltype(member)>;
                        if constexpr (jsonio::IsOptional<M>::value) {
                            if (!member) return;
                            if (auto value = description::written_value<typename M::value_type>(
                                    *member, (f.vocabulary ? f.vocabulary->write : f.write)))
                                out[std::string(f.service)] = std::move(*value);
                        } else {
                            if constexpr (std::is_same_v<M, std::string>) {
                                if (f.omit_empty && member.empty()) return;
                            }
                            if (auto value = description::written_value<M>(
                                    member, (f.vocabulary ? f.vocabulary->write : f.write)))
                                out[std::string(f.service)] = std::move(*value);
                        }
                    }
                }(),
                ...);
        },
        fields);
    return out;
}

/// The relationships an input of slot S gives, each a linkage to its related collection; an
/// optional one only when set. Nothing when the input carries none.
template <Slot S, class Input, class Fields>
std::optional<nlohmann::json> relationships_of(const Input& in, const Fields& fields) {
    std::optional<nlohmann::json> out;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using Spec = std::remove_cvref_t<decltype(f)>;
                    if constexpr (description::holds<S, Spec>) {
                        if (f.source != Source::Relationship) return;
                        const auto& member = in.*(description::member_of<S>(f));
                        using M = std::remove_cvref_t<decltype(member)>;
                        const std::string* id = nullptr;
                        if constexpr (std::is_same_v<M, std::optional<std::string>>) {
                            if (member) id = &*member;
                        } else if constexpr (std::is_same_v<M, std::string>) {
                            id = &member;
                        }
                        if (!id) return;
                        if (!out) out = nlohmann::json::object();
                        (*out)[std::string(f.service)] = keygen::linkage(f.related, *id);
                    }
                }(),
                ...);
        },
        fields);
    return out;
}

/// The reader of Record's answer documents, from its description (the type whose static shape
/// and list describe the resource).
template <class Record, class Fields = typename Record::Description>
constexpr DocumentReader<Record> documents_of() {
    return {Fields::shape.names.single_document, Fields::shape.names.list_document,
            Fields::shape.noun, Fields::shape.log_target, [](const jsonio::JsonValue& value) {
                return read_resource<Record>(value, Fields::shape, Fields::list);
            }};
}

/// The create or update document of an input: its attributes and relationships.
template <class Input, class Fields = typename Input::Description>
nlohmann::json document_of(const Input& in) {
    return keygen::resource_document(Fields::shape.collection,
                                     attributes_of<Input::slot>(in, Fields::list),
                                     relationships_of<Input::slot>(in, Fields::list));
}

}  // namespace api::records
